// The shipped levels played by the scripted player with its shopping: in the first level it earns
// the first price, buys a Default size upgrade at the pad and throws a wider claw; in the second
// it picks the Ice claw at the claw change pad, freezes zombies and plays the level to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "tests/support/test_world.h"

namespace {

struct PlayedLevel {
  explicit PlayedLevel(int level) : tw(test::RepoContent()) {
    options.autoThrow = true;
    options.level = level;
    app::EnterLevel(tw.world(), level);
    player = std::make_unique<app::ScriptedPlayer>(tw.world(), options);
  }
  void Frame() {
    player->BeforeFrame();
    tw.Step();
  }
  int Frozen() {
    enemies.clear();
    tw.world().FindAll<game::EnemyStateMachine>(enemies);
    int n = 0;
    for (auto* e : enemies)
      if (e->currentState == &e->frozen) ++n;
    return n;
  }
  test::TestWorld tw;
  app::Options options;
  std::unique_ptr<app::ScriptedPlayer> player;
  std::vector<game::EnemyStateMachine*> enemies;
};

TEST(Shopping, TheFirstLevelPaysForAWiderClaw) {
  PlayedLevel run(1);
  game::ClawUpgradeManager* catalogue = nullptr;
  int frame = 0;
  for (; frame < 36000 && !run.player->Finished(); ++frame) {
    run.Frame();
    catalogue = game::ClawUpgradeManager::Instance();
    if (catalogue && catalogue->Claw(0) && catalogue->Claw(0)->currentSizeLevel > 0) break;
  }
  ASSERT_TRUE(catalogue);
  ASSERT_GT(catalogue->Claw(0)->currentSizeLevel, 0) << "no upgrade bought in " << frame;
  // Once the upgrade is applied, the claw in use is wider and so is its grab.
  auto* claw = run.tw.world().FindFirst<game::DefaultGrappler>();
  float radius = claw->grabRadius;
  for (int i = 0; i < 600; ++i) run.Frame();
  auto* controller = run.tw.world().FindFirst<game::GrapplerController>();
  EXPECT_GT(controller->scaleLevel, 1.f);
  EXPECT_GT(claw->grabRadius * controller->scaleLevel, radius);
}

TEST(Shopping, TheSecondLevelIsPlayedWithTheIceClawToItsEnd) {
  PlayedLevel run(2);
  int mostFrozen = 0, frames = 0;
  for (int frame = 0; frame < 36000 && !run.player->Finished(); ++frame, ++frames) {
    run.Frame();
    if (frame % 10 == 0) mostFrozen = std::max(mostFrozen, run.Frozen());
  }
  std::string outcome = run.player->Outcome();
  EXPECT_TRUE(outcome == "win" || outcome == "fail") << outcome;
  ASSERT_TRUE(game::ClawUpgradeManager::Instance());
  EXPECT_EQ(game::ClawUpgradeManager::Instance()->_clawType, game::ClawType::Ice);
  EXPECT_GT(mostFrozen, 0);
}

}  // namespace
