// The shipped levels played by the scripted player with its shopping: in the first level it earns
// the first price, buys a Default size upgrade at the pad and throws a wider claw; in the second
// it picks the Ice claw at the claw change pad, freezes zombies and plays the level to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplayer.h"
#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "game/core/game_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/i_grappler.h"
#include "game/landmark/hospital.h"
#include "game/ui/ui_manager.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/spawn_manager.h"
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

// The autoplayer without upgrades, carried onto a pad on its way somewhere (here: put back on it
// every frame) with coins to spend, closes the panel that opens there without buying or
// changing claws; with upgrades it buys or changes.
TEST(Shopping, WithoutUpgradesTheAutoplayerLeavesAPadsPanelUnbought) {
  for (bool upgrades : {false, true}) {
    for (bool changePad : {false, true}) {
      std::string what = std::string(upgrades ? "with" : "without") + " upgrades, " +
                         (changePad ? "claw change pad" : "upgrade pad");
      test::TestWorld tw(test::RepoContent());
      app::EnterLevel(tw.world(), 3);
      app::AutoplayOptions options;
      options.upgrades = upgrades;
      app::Autoplayer player(tw.world(), options);
      // The level comes in after the loading screen.
      for (int frame = 0; frame < 600 && !game::ClawUpgradeManager::Instance(); ++frame) {
        player.BeforeFrame();
        tw.Step();
      }
      engine::Transform* pad = nullptr;
      if (changePad) {
        if (auto* s = tw.world().FindFirst<game::ClawChangeStation>()) pad = &s->transform();
      } else if (auto* s = tw.world().FindFirst<game::UpgradeStation>()) {
        pad = &s->transform();
      }
      auto* catalogue = game::ClawUpgradeManager::Instance();
      auto* coins = game::CoinManager::Instance();
      ASSERT_TRUE(pad && catalogue && coins) << what;
      auto levels = [&] {
        int n = 0;
        for (size_t k = 0; k < 3; ++k)
          if (auto* claw = catalogue->Claw(k))
            n += claw->currentSizeLevel + claw->currentLengthLevel;
        return n;
      };
      int levelsBefore = levels();
      for (int frame = 0; frame < 1500; ++frame) {
        // The start tap reads the saved coins: the money is handed over after it.
        if (frame < 240) coins->mainCurrentCoin = 1000;
        if (engine::SceneObject* hero = tw.world().FindWithTag("Player"); hero && frame > 240)
          hero->transform().SetPosition(pad->Position());
        player.BeforeFrame();
        tw.Step();
      }
      bool changed =
          changePad ? catalogue->_clawType != game::ClawType::Default : levels() != levelsBefore;
      EXPECT_EQ(changed, upgrades) << what;
      EXPECT_FALSE(catalogue->UpgradePanel.Get()->ActiveInHierarchy()) << what;
      EXPECT_FALSE(catalogue->ClawChangePanel.Get()->ActiveInHierarchy()) << what;
    }
  }
}

// The scripted hand comes to rest on the claw change pad on its way somewhere (here: put back on
// it), in a level that is not the claw change lesson: the panel that opens and stops the game is
// closed again, and the claw stays the one in hand.
TEST(Shopping, TheScriptedPlayerClosesAClawChangePanelItOpens) {
  for (int level : {3, 8}) {
    SCOPED_TRACE("level " + std::to_string(level));
    PlayedLevel run(level);
    // Into the level, past its start tap.
    for (int frame = 0; frame < 900 && game::GameManager::GameState() != game::GameState::started;
         ++frame)
      run.Frame();
    auto* pad = run.tw.world().FindFirst<game::ClawChangeStation>();
    auto* catalogue = game::ClawUpgradeManager::Instance();
    ASSERT_TRUE(pad && catalogue && catalogue->ClawChangePanel);
    engine::SceneObject* panel = catalogue->ClawChangePanel.Get();
    bool opened = false;
    int stoppedFrames = 0;
    for (int frame = 0; frame < 1800; ++frame) {
      if (engine::SceneObject* hero = run.tw.world().FindWithTag("Player"); hero && frame < 600)
        hero->transform().SetPosition(pad->transform().Position());
      run.Frame();
      opened = opened || panel->ActiveSelf();
      stoppedFrames = engine::Time::Scale() == 0 ? stoppedFrames + 1 : 0;
      ASSERT_LT(stoppedFrames, 300) << "the game stands still behind the panel";
    }
    EXPECT_TRUE(opened);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(catalogue->_clawType, game::ClawType::Default);
  }
}

// The panel may open while a throw of the scripted hand is under way (the pad stops the game,
// so the throw cannot end): it is closed all the same.
TEST(Shopping, TheScriptedPlayerClosesAClawChangePanelThatOpensMidThrow) {
  PlayedLevel run(3);
  game::DefaultGrappler* claw = nullptr;
  ASSERT_TRUE(run.tw.StepUntil(
      [&] {
        run.player->BeforeFrame();
        claw = run.tw.world().FindFirst<game::DefaultGrappler>();
        return claw && claw->throwed;
      },
      60 * 60));
  auto* hud = run.tw.world().FindFirst<game::UIManager>();
  auto* catalogue = game::ClawUpgradeManager::Instance();
  ASSERT_TRUE(hud && catalogue);
  hud->OpenClawChangePanel();  // as the pad does
  engine::SceneObject* panel = catalogue->ClawChangePanel.Get();
  for (int frame = 0; frame < 600 && panel->ActiveSelf(); ++frame) run.Frame();
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);
}

// A catch the scripted hand cannot bring in (here the hospital is out of reach), with nothing
// else left to hunt, must not hold the wave up for good: it tries again, then lets the catch go
// with a throw, and the zombie walks on.
TEST(Shopping, TheScriptedPlayerLetsGoOfACatchItCannotBringIn) {
  PlayedLevel run(3);
  game::SpawnManager* spawner = nullptr;
  ASSERT_TRUE(run.tw.StepUntil(
      [&] {
        run.player->BeforeFrame();
        spawner = game::SpawnManager::Instance();
        return spawner && spawner->WaveEnemies().size() >= 3;
      },
      60 * 30));
  // One zombie left in the wave, on the claw.
  std::vector<engine::Ref<game::EnemyStateMachine>> wave = spawner->WaveEnemies();
  for (size_t i = 1; i < wave.size(); ++i)
    if (wave[i]) wave[i]->ChangeState(wave[i]->died);
  game::EnemyStateMachine* last = wave[0].Get();
  auto* claw = run.tw.world().FindFirst<game::GrapplerController>();
  ASSERT_TRUE(last && claw && claw->Grappler()->Detector());
  claw->Grappler()->Detector()->SetPosition(last->transform().Position());
  run.tw.Step();
  claw->GrabEnemiesInReach();
  auto* registry = game::GrabManager::Instance();
  ASSERT_TRUE(registry->Holds(*last));
  bool letGo = false;
  for (int frame = 0; frame < 60 * 90 && !letGo; ++frame) {
    if (auto* hospital = run.tw.world().FindFirst<game::Hospital>())
      hospital->transform().SetPosition({200, 0, 200});
    run.Frame();
    letGo = !registry->Holds(*last);
  }
  EXPECT_TRUE(letGo) << "the last zombie of the wave stays on the claw";
}

}  // namespace
