// A first-time player on the first level, played by the scripted hand: the hints come in the
// order the level teaches them, the level is won, the win panel's next button stores the coins
// and the claw levels, and the second level begins with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "engine/effects/line_renderer.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/view/camera.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/upgradeable_object.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/hospital.h"
#include "game/ui/arrow_controller.h"
#include "game/ui/button_manager.h"
#include "game/ui/ui_manager.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/scratch_path.h"
#include "tests/support/test_world.h"

namespace {

TEST(OnboardingScenario, AFirstTimePlayerMeetsTheHintsInOrderWinsAndCarriesOnToLevel2) {
  test::TestWorld tw(test::RepoContent());
  const std::filesystem::path dir = test::ScratchPath("clawward_onboarding");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::SaveStore::Install(std::make_unique<engine::SaveStore>(dir.string()));
  app::Options options;
  options.autoThrow = true;
  options.level = 1;
  app::EnterLevel(tw.world(), 1);
  app::ScriptedPlayer player(tw.world(), options);

  std::vector<size_t> met;
  bool shown[game::ButtonManager::kHintCount] = {};
  int frame = 0;
  bool lineToHospital = false;
  for (; frame < 60 * 600 && !player.Finished(); ++frame) {
    player.BeforeFrame();
    tw.Step();
    auto* buttons = tw.world().FindFirst<game::ButtonManager>();
    if (!buttons) continue;
    // The guide line shows with the hospital hint, drawn from the hero toward the hospital.
    engine::SceneObject* line = tw.world().FindWithTag(game::ArrowController::kArrowLineTag);
    if (buttons->HintShown(game::ButtonManager::kMoveHint)) {
      EXPECT_EQ(line, nullptr) << "hidden until a hint points somewhere";
    }
    if (buttons->HintShown(game::ButtonManager::kHospitalHint) && line) {
      std::vector<engine::Vec3> ends = line->Get<engine::LineRenderer>()->WorldPoints();
      auto* hospital = tw.world().FindFirst<game::Hospital>();
      engine::Vec3 door = hospital->transform().Position() + engine::Vec3(0, 0.75f, 6.5f);
      lineToHospital =
          glm::distance(ends.back(), door) < 1e-3f && glm::distance(ends.front(), ends.back()) > 1;
    }
    for (size_t h = 0; h < game::ButtonManager::kHintCount; ++h) {
      bool now = buttons->HintShown(h);
      if (now && !shown[h]) met.push_back(h);
      shown[h] = now;
    }
  }
  auto* spawn = game::SpawnManager::Instance();
  auto* coins = game::CoinManager::Instance();
  auto* station = tw.world().FindFirst<game::UpgradeStation>();
  ASSERT_EQ(std::string(player.Outcome()), "win")
      << "frame " << frame << " wave " << (spawn ? spawn->currentWaveIndex : -1) << " coins "
      << (coins ? coins->mainCurrentCoin : -1) << " price "
      << (station ? station->currentUpgradeCount : -1);
  EXPECT_EQ(met, (std::vector<size_t>{0, 1, 2, 3, 4})) << "won at frame " << frame;
  EXPECT_TRUE(lineToHospital);

  // The win panel's next button, as the player taps it.
  const int balance = static_cast<int>(coins->mainCurrentCoin);
  const game::UpgradeableObject* claw = game::ClawUpgradeManager::Instance()->Claw(0);
  ASSERT_NE(claw, nullptr);
  const int defaultSize = claw->currentSizeLevel, defaultReach = claw->currentLengthLevel;
  // The next button shows with the win panel, a moment after the win.
  engine::UIButton* next = nullptr;
  ASSERT_TRUE(tw.StepUntil(
      [&] {
        std::vector<engine::UIButton*> visible;
        tw.world().FindAll<engine::UIButton>(visible);
        for (auto* b : visible)
          if (b->object().name == "NextButton" && b->IsActiveAndEnabled()) next = b;
        return next != nullptr;
      },
      60 * 10));
  next->Press();
  next->Press();  // a second tap before the load changes nothing
  ASSERT_TRUE(tw.StepUntil([&] { return tw.world().ActiveSceneIndex() == 2; }, 60 * 10));
  tw.Step(2);

  engine::SaveStore onDisk(dir.string());
  EXPECT_EQ(onDisk.GetInt(game::LevelManager::kLevelKey), 2) << "one level on, not two";
  EXPECT_EQ(onDisk.GetInt(game::CoinManager::kSaveKey), balance);
  EXPECT_EQ(onDisk.GetInt("DefaultSizeLevel"), defaultSize);
  EXPECT_EQ(onDisk.GetInt("DefaultLengthLevel"), defaultReach);
  EXPECT_GT(defaultSize + defaultReach, 0) << "the level taught an upgrade";
  EXPECT_FLOAT_EQ(game::CoinManager::Instance()->mainCurrentCoin, balance);
  engine::SaveStore::Install(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A hint still up when the level ends (the upgrade hint of level 1 with the price out of reach,
// the claw change hint of level 2 after the panel was closed without a choice) closes with its
// guide line: the win or lose panel is drawn over no card.
TEST(OnboardingScenario, TheEndOfALevelClosesEveryHintAndTheGuideLine) {
  for (int level : {1, 2}) {
    for (bool won : {true, false}) {
      SCOPED_TRACE("level " + std::to_string(level) + (won ? ", won" : ", lost"));
      test::TestWorld tw(test::RepoContent());
      ASSERT_TRUE(app::StartLevel(tw.world(), level));
      auto* buttons = tw.world().FindFirst<game::ButtonManager>();
      auto* hud = tw.world().FindFirst<game::UIManager>();
      auto* spawner = game::SpawnManager::Instance();
      ASSERT_TRUE(buttons && hud && spawner);
      size_t hint = game::ButtonManager::kChangeHint;
      if (level == 1) {
        // As the clear of the second wave shows it.
        hint = game::ButtonManager::kUpgradeHint;
        buttons->OpenUpgradeText();
      } else {
        hud->CloseClawChangePanel();  // CLOSE, without a choice: the first wave comes
      }
      ASSERT_TRUE(buttons->HintShown(hint));
      engine::SceneObject* line = engine::Scene::FindWithTag(game::ArrowController::kArrowLineTag);
      ASSERT_TRUE(line && line->ActiveSelf());
      if (won) {
        // The first wave, made the last one, cleared.
        ASSERT_TRUE(tw.StepUntil([&] { return !spawner->WaveEnemies().empty(); }, 60 * 20));
        tw.StepSeconds(1);
        spawner->currentWaveIndex = spawner->GetLevelWaveCount();
        std::vector<engine::Ref<game::EnemyStateMachine>> wave = spawner->WaveEnemies();
        for (auto& z : wave)
          if (z) z->ChangeState(z->died);
      } else {
        tw.world().FindFirst<game::BaseStructure>()->GetDamage(100);
      }
      tw.StepSeconds(4);
      ASSERT_EQ(game::GameManager::GameState(), won ? game::GameState::win : game::GameState::fail);
      engine::SceneObject* panel = (won ? hud->winPanelGameObject : hud->losePanelGameObject).Get();
      EXPECT_TRUE(panel && panel->ActiveSelf());
      for (size_t h = 0; h < game::ButtonManager::kHintCount; ++h)
        EXPECT_FALSE(buttons->HintShown(h)) << "hint " << h;
      EXPECT_FALSE(line->ActiveSelf()) << "the guide line";
    }
  }
}

// The claw change lesson holds its first wave back for the claw change, but not for ever: a
// player who never goes to the pad (or has put the phone down) meets the wave after a while, and
// the level can end.
TEST(OnboardingScenario, TheClawChangeLevelHoldsItsFirstWaveOnlyAWhile) {
  test::TestWorld tw(test::RepoContent());
  ASSERT_TRUE(app::StartLevel(tw.world(), 2));
  auto* spawner = game::SpawnManager::Instance();
  ASSERT_TRUE(spawner);
  tw.StepSeconds(20);
  EXPECT_EQ(spawner->currentWaveIndex, 0) << "held while the hint is read";
  tw.StepSeconds(20);
  EXPECT_GE(spawner->currentWaveIndex, 1) << "the first wave came";
}

// A hint card stands low on the screen, where a station's pad a few metres toward the camera from
// the hero shows up: wherever the hero stands near the pads, the card shown keeps clear of the
// pad it sends the player to (the guide line's end) and of the hero, and it is back in its own
// place once there is no pad to keep clear of.
TEST(OnboardingScenario, AHintCardKeepsClearOfThePadsAndTheHero) {
  struct Case {
    int level;
    size_t hint;
  } cases[] = {{1, game::ButtonManager::kUpgradeHint}, {2, game::ButtonManager::kChangeHint}};
  for (const Case& c : cases) {
    for (engine::Vec2 screen : {engine::Vec2(540, 960), engine::Vec2(1080, 1920)}) {
      SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(int(screen.x)));
      test::TestWorld tw(test::RepoContent());
      auto& ui = tw.world().GetService<engine::UiService>();
      ui.SetScreenSize(screen);
      ASSERT_TRUE(app::StartLevel(tw.world(), c.level));
      auto* buttons = tw.world().FindFirst<game::ButtonManager>();
      engine::SceneObject* hero = tw.world().FindWithTag("Player");
      auto* upgrade = tw.world().FindFirst<game::UpgradeStation>();
      auto* change = tw.world().FindFirst<game::ClawChangeStation>();
      engine::Camera* camera = engine::Camera::Main();
      ASSERT_TRUE(buttons && hero && upgrade && camera);
      // Level 1 has the upgrade pad alone.
      std::vector<engine::SceneObject*> pads{&upgrade->object()};
      if (change) pads.push_back(&change->object());
      if (c.level == 1) buttons->OpenUpgradeText();
      auto* guide = tw.world().FindFirst<game::ArrowController>();
      ASSERT_TRUE(guide && guide->TargetObject);
      const engine::SceneObject* pointed = guide->TargetObject.Get();
      ASSERT_NE(std::find(pads.begin(), pads.end(), pointed), pads.end()) << "points at a pad";
      engine::SceneObject* card = buttons->Hint(c.hint);
      ASSERT_TRUE(card && card->ActiveInHierarchy());
      auto* rect = card->Get<engine::UIRect>();
      // Its own place, as content has it (the level may have moved it already).
      engine::TemplateRef hints = tw.content().LoadTemplate("templates/onboarding.json");
      ASSERT_TRUE(hints);
      const float low = hints.root->transform()
                            .Child(0)
                            .Child(c.hint)
                            .object()
                            .Get<engine::UIRect>()
                            ->anchoredPosition.y;
      // Away from the camera along the ground, and across.
      engine::Vec3 away = camera->transform().Forward();
      away.y = 0;
      away = glm::normalize(away);
      const engine::Vec3 across(away.z, 0, -away.x);
      auto onScreen = [&](engine::Vec3 at) {
        engine::Vec3 s = camera->WorldToScreenPoint(at);
        return engine::Vec2(s.x, s.y);
      };
      auto under = [&](engine::Vec2 p, float r) {
        engine::ScreenRect box = rect->GetScreenRect();
        return p.x + r > box.min.x && p.x - r < box.max.x && p.y + r > box.min.y &&
               p.y - r < box.max.y;
      };
      int moved = 0;
      for (engine::SceneObject* pad : pads) {
        const engine::Vec3 at = pad->transform().Position();
        for (float side : {-3.f, 0.f, 3.f})
          for (float behind : {3.5f, 5.f, 7.f}) {
            const engine::Vec3 stand = at + away * behind + across * side;
            for (int i = 0; i < 90; ++i) {
              hero->transform().SetPosition(stand);
              tw.Step();
            }
            ui.Layout();
            moved += rect->anchoredPosition.y != low;
            {
              const engine::Vec3 p = pointed->transform().Position();
              // A metre round the pad's middle: the disc a player looks for.
              float r = glm::length(onScreen(p + across) - onScreen(p));
              EXPECT_FALSE(under(onScreen(p), r)) << "the card hides a pad, the hero " << behind
                                                  << " m beyond and " << side << " m across";
            }
            EXPECT_FALSE(under(onScreen(hero->transform().Position() + engine::Vec3(0, 1, 0)), 0))
                << "the card hides the hero";
          }
      }
      EXPECT_GT(moved, 0) << "no stand put a pad where the card stands";
      // With no pad to keep clear of, the card is back in its own place.
      for (engine::SceneObject* pad : pads) pad->SetActive(false);
      tw.Step(90);
      EXPECT_FLOAT_EQ(rect->anchoredPosition.y, low);
      game::GameManager::SetGameState(game::GameState::loaded);
    }
  }
}

}  // namespace
