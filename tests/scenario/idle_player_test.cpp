#include <gtest/gtest.h>

#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

using game::GameManager;
using game::GameState;
using game::LevelManager;

namespace {

// From the loading scene into level `level`, the start tap, then hands off until the level ends.
GameState PlayIdle(int level, int* wavesSpawned) {
  test::TestWorld tw(test::RepoContent());
  GameManager::gameState = GameState::loaded;
  LevelManager::SetLevelOverride(level);
  tw.world().LoadSceneNow(0);
  EXPECT_TRUE(tw.StepUntil([&] { return engine::Scenes::ActiveIndex() == level; }, 600));
  tw.Step(30);
  tw.Tap(tw.ScreenCentre());
  tw.Step(2);
  EXPECT_EQ(GameManager::GameState(), GameState::started);
  int spawned = 0;
  struct Counter : engine::Component {
    int* n = nullptr;
    void OnEnable() override { game::SpawnManager::OnWaveSpawned.Subscribe(this, &Counter::Wave); }
    void OnDisable() override {
      game::SpawnManager::OnWaveSpawned.Unsubscribe(this, &Counter::Wave);
    }
    void Wave(int) { ++*n; }
  };
  tw.world().CreateObject("Counter").Add<Counter>().n = &spawned;
  tw.StepUntil(
      [] {
        return GameManager::GameState() == GameState::fail ||
               GameManager::GameState() == GameState::win;
      },
      60 * 60 * 5);
  LevelManager::SetLevelOverride(0);
  *wavesSpawned = spawned;
  return GameManager::GameState();
}

// Zombies that reach the landmark outweigh its durability once the onboarding levels are over.
TEST(IdlePlayer, LosesTheThirdLevel) {
  int waves = 0;
  EXPECT_EQ(PlayIdle(3, &waves), GameState::fail);
  EXPECT_GE(waves, 1);
}

}  // namespace
