// The Magnet claw in a shipped level: where it closes it catches the zombies within its grab
// radius and leaves an electric ball that reaches well beyond them, so the crowd around the
// catch is pulled in too.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "engine/save/save_store.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/electric_ball.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kLevel = 3;
constexpr int kMagnet = 2;

// A lift of the finger over the arena: the claw in hand throws.
void Throw(test::TestWorld& tw) {
  tw.Tap({tw.ScreenCentre().x, tw.ScreenCentre().y * 0.8f});
}

engine::SceneObject* Ball(test::TestWorld& tw) {
  auto* ball = tw.world().FindFirst<game::ElectricBall>();
  return ball ? &ball->object() : nullptr;
}

TEST(MagnetScenario, AThrowIntoACrowdPullsInAHandfulItDidNotCatch) {
  test::TestWorld tw(test::RepoContent());
  engine::SaveStore::Current().SetInt("clawType", kMagnet);
  ASSERT_TRUE(app::StartLevel(tw.world(), kLevel));
  auto* spawner = game::SpawnManager::Instance();
  auto* registry = game::GrabManager::Instance();
  ASSERT_TRUE(spawner && registry);
  // The first wave, all out, and the claw ready.
  ASSERT_TRUE(tw.StepUntil([&] { return spawner->WaveEnemies().size() >= 6; }, 60 * 20));
  tw.StepSeconds(2.5f);

  // Out in the open, facing a wall far off.
  engine::SceneObject* hero = tw.world().FindWithTag("Player");
  const engine::Vec3 stand{-10, 0, 6};
  const engine::Quat facing = engine::EulerDegrees({0, -90, 0});
  hero->transform().SetPosition(stand);
  hero->transform().SetRotation(facing);
  tw.Step(2);
  // A throw into empty air shows where the claw closes: the ball lies under it.
  Throw(tw);
  ASSERT_TRUE(tw.StepUntil([&] { return Ball(tw) != nullptr; }, 120));
  const engine::Vec3 closes = Ball(tw)->transform().Position();
  registry->ResetGrabList();
  tw.StepSeconds(5);  // the ball is gone and the claw is ready again

  // The wave gathers round that spot: two close in, the rest a few metres out.
  std::vector<game::EnemyStateMachine*> crowd;
  for (const auto& z : spawner->WaveEnemies())
    if (z && z->currentState == &z->walking) crowd.push_back(z.Get());
  ASSERT_GE(crowd.size(), 6u);
  const float rings[] = {1.5f, 1.5f, 6.5f, 6.5f, 7, 7};
  for (size_t i = 0; i < 6; ++i) {
    float a = static_cast<float>(i) * 1.1f;
    crowd[i]->transform().SetPosition(closes +
                                      engine::Vec3(std::sin(a), 0, std::cos(a)) * rings[i]);
    crowd[i]->transform().SetPosition(
        {crowd[i]->transform().Position().x, 0, crowd[i]->transform().Position().z});
  }
  hero->transform().SetPosition(stand);
  hero->transform().SetRotation(facing);
  tw.Step(2);
  Throw(tw);
  std::set<game::EnemyStateMachine*> caught, pulled;
  for (int frame = 0; frame < 150; ++frame) {
    tw.Step();
    for (auto* z : crowd) {
      if (z->currentState == &z->grabbed) caught.insert(z);
      if (z->currentState == &z->magnetizing) pulled.insert(z);
    }
  }
  EXPECT_GE(caught.size(), 2u);
  EXPECT_GE(pulled.size(), 3u) << "the ball pulls in a handful beyond the catch";
  for (auto* z : pulled) EXPECT_EQ(caught.count(z), 0u) << "pulled after it was caught";
}

// In real play, the scripted hand throwing the stored Magnet claw at the nearest zombie all
// through the level magnetises zombies the claw did not catch.
TEST(MagnetScenario, InLevelThreeTheMagnetClawMagnetisesZombiesItDidNotCatch) {
  test::TestWorld tw(test::RepoContent());
  engine::SaveStore::Current().SetInt("clawType", kMagnet);
  app::Options options;
  options.autoThrow = true;
  app::EnterLevel(tw.world(), kLevel);
  app::ScriptedPlayer player(tw.world(), options);
  int balls = 0, magnetised = 0;
  bool ballOut = false;
  std::set<game::EnemyStateMachine*> pulledNow;
  std::vector<game::EnemyStateMachine*> enemies;
  for (int frame = 0; frame < 36000 && !player.Finished(); ++frame) {
    player.BeforeFrame();
    tw.Step();
    bool out = Ball(tw) != nullptr;
    balls += out && !ballOut;
    ballOut = out;
    enemies.clear();
    tw.world().FindAll<game::EnemyStateMachine>(enemies);
    for (auto* e : enemies) {
      bool pulling = e->currentState == &e->magnetizing;
      if (pulling && pulledNow.insert(e).second) ++magnetised;
      if (!pulling) pulledNow.erase(e);
    }
  }
  EXPECT_GT(balls, 0);
  EXPECT_GE(magnetised, 3) << balls << " balls";
}

}  // namespace
