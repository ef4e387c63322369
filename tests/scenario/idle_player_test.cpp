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
GameState PlayIdle(test::TestWorld& tw, int level, int* wavesSpawned) {
  GameManager::gameState = GameState::loaded;
  LevelManager::SetLevelOverride(level);
  tw.world().LoadSceneNow(0);
  EXPECT_TRUE(tw.StepUntil([&] { return engine::Scenes::ActiveIndex() == level; }, 600));
  tw.Step(30);
  tw.Tap(tw.ScreenCentre());
  tw.Step(2);
  EXPECT_EQ(GameManager::GameState(), GameState::started);
  // Counted into the caller's number, which goes on counting after the level's end.
  *wavesSpawned = 0;
  struct Counter : engine::Component {
    int* n = nullptr;
    void OnEnable() override { game::SpawnManager::OnWaveSpawned.Subscribe(this, &Counter::Wave); }
    void OnDisable() override {
      game::SpawnManager::OnWaveSpawned.Unsubscribe(this, &Counter::Wave);
    }
    void Wave(int) { ++*n; }
  };
  tw.world().CreateObject("Counter").Add<Counter>().n = wavesSpawned;
  tw.StepUntil(
      [] {
        return GameManager::GameState() == GameState::fail ||
               GameManager::GameState() == GameState::win;
      },
      60 * 60 * 5);
  LevelManager::SetLevelOverride(0);
  return GameManager::GameState();
}

// Zombies that reach the landmark outweigh its durability once the onboarding levels are over.
TEST(IdlePlayer, LosesTheThirdLevel) {
  test::TestWorld tw(test::RepoContent());
  int waves = 0;
  EXPECT_EQ(PlayIdle(tw, 3, &waves), GameState::fail);
  EXPECT_GE(waves, 1);
}

// The waves go on after the landmark falls; when the last of them is cleared the level is
// still lost: no win, no completion report after the failure.
TEST(IdlePlayer, ALostLevelStaysLostThroughItsRemainingWaves) {
  test::TestWorld tw(test::RepoContent());
  int waves = 0;
  ASSERT_EQ(PlayIdle(tw, 3, &waves), GameState::fail);
  game::SpawnManager* spawner = game::SpawnManager::Instance();
  ASSERT_NE(spawner, nullptr);
  int total = spawner->GetLevelWaveCount();
  int cleared = 0;
  struct Clears : engine::Component {
    int* n = nullptr;
    void OnEnable() override { game::SpawnManager::OnWaveCleared.Subscribe(this, &Clears::Clear); }
    void OnDisable() override {
      game::SpawnManager::OnWaveCleared.Unsubscribe(this, &Clears::Clear);
    }
    void Clear() { ++*n; }
  };
  tw.world().CreateObject("Clears").Add<Clears>().n = &cleared;
  // Every wave out and cleared, then the transition of the last one.
  EXPECT_TRUE(
      tw.StepUntil([&] { return waves >= total && spawner->WaveEnemies().empty(); }, 60 * 60 * 10));
  EXPECT_GE(cleared, 1);
  tw.StepSeconds(10);
  EXPECT_EQ(GameManager::GameState(), GameState::fail);
  bool failed = false;
  for (const engine::TrackedCall& call : tw.Analytics()) {
    if (call.event == "level_fail") failed = true;
    EXPECT_FALSE(failed && call.event == "level_complete") << "completed after the failure";
  }
  EXPECT_TRUE(failed);
}

}  // namespace
