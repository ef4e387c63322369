/*
 * Checks the HUD: the durability gauge, the station panels that slide in and slow or stop time,
 * the progress bar, and the start, win and lose panels. LoneHud holds the HUD by itself,
 * HudWithSpawner adds a spawner whose countdown the panels control, and HudInLevel loads a level
 * through the level manager. Tests call the HUD directly or raise events through EventManager,
 * then read the components back from the tree made by MakeHudRoot, often by child position, so
 * changing that layout changes what they read. The time scale is global and has to be put back
 * after a test that opens a panel.
 */
#include <gtest/gtest.h>

#include "app/level_start.h"
#include "engine/input/input.h"
#include "engine/motion/tween_service.h"
#include "engine/save/tracking.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/ui/button_manager.h"
#include "game/ui/unlock_controller.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/waves/spawn_manager.h"
#include "hud_scene.h"
#include "level_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;
using engine::TrackedCall;

// A HUD alone in a world, with no level manager or spawner around it.
struct LoneHud {
  // Members are initialised in the order they are declared, and each one needs the one before it:
  // the world adopts the root, and the root holds the UI manager. The two references borrow from
  // the world.
  engine::World world;
  SceneObject& root = world.Adopt(MakeRoot());
  game::UIManager& ui = *root.Get<game::UIManager>();

  static std::unique_ptr<SceneObject> MakeRoot() { return test::MakeHudRoot(); }
};

// One row of the gauge table: the damage is taken off the current value, the text shows whole
// points and the fill keeps the fraction. A damage of 0.5 on 51 leaves 50.5, giving the text
// "50/100" and a fill of 0.505. Damage of 5 on 1 stops at zero.
struct GaugeCase {
  float damage, current;
  const char* text;
  float fill;
};

class DurabilityGauge : public testing::TestWithParam<GaugeCase> {};

TEST_P(DurabilityGauge, ShowsWhatIsLeftAsANumberAFillAndAColour) {
  const GaugeCase& c = GetParam();
  LoneHud hud;
  hud.ui.GetDamageDurability(c.damage, c.current);
  EXPECT_EQ(hud.ui.DurabilityText->Text(), c.text);
  EXPECT_NEAR(hud.ui.DurabilityImage->FillAmount(), c.fill, 1e-5f);
  // The colour follows the remaining share along the gradient set in MakeHudRoot, from red at 0 to
  // green at 1.
  EXPECT_EQ(hud.ui.DurabilityImage->color, hud.ui.gradient.Evaluate(c.fill));
}

INSTANTIATE_TEST_SUITE_P(Table, DurabilityGauge,
                         testing::Values(GaugeCase{1, 96, "95/100", 0.95f},
                                         GaugeCase{0.5f, 51, "50/100", 0.505f},  // truncated
                                         GaugeCase{5, 1, "0/100", 0},  // never below nothing
                                         GaugeCase{1, 1, "0/100", 0}));

TEST(Hud, StartsFullWithParkedPanelsAndAnEmptyProgressBar) {
  LoneHud hud;
  // Nothing has been called and no frame has run, so these values come from the HUD joining the
  // world.
  EXPECT_EQ(hud.ui.DurabilityText->Text(), "100/100");
  EXPECT_FLOAT_EQ(hud.ui.DurabilityImage->FillAmount(), 1);
  EXPECT_FLOAT_EQ(hud.ui.LevelProgressImage->FillAmount(), 0);
  EXPECT_FALSE(hud.ui.StartedGame);
}

// The panels slide vertically, so this height tells a parked panel from a shown one.
float PanelY(const engine::Ref<SceneObject>& panel) {
  return panel->Get<engine::UIRect>()->anchoredPosition.y;
}

// Whether the panel's image takes taps. It has to stop doing so as soon as closing begins, while
// the panel is still active and on its way out.
bool CatchesPointer(const engine::Ref<SceneObject>& panel) {
  return panel->Get<engine::UIImage>()->catchesPointer;
}

// Counts the button animations that are running; an empty reference counts as not running.
int EnabledAnimations(const game::UIManager& ui) {
  int n = 0;
  for (const auto& anim : ui.ButonAnims) n += anim && anim->enabled() ? 1 : 0;
  return n;
}

// The HUD with a spawner whose countdown the station panels hold and release.
struct HudWithSpawner {
  // Built in this order: the spawner is in the world before the HUD is adopted, and ui is looked
  // up last.
  test::TestWorld run;
  game::SpawnManager& spawner = run.world().CreateObject("Spawner").Add<game::SpawnManager>();
  SceneObject& root = run.world().Adopt(test::MakeHudRoot());
  game::UIManager& ui = *root.Get<game::UIManager>();

  // Starting from false, a later true shows that closing a panel released the countdown.
  HudWithSpawner() { spawner.isUpgraded = false; }
  // The scale outlives the world, so a test ending with a panel open would leave the following
  // tests slowed or stopped.
  ~HudWithSpawner() { engine::Time::SetScale(1); }
};

TEST(HudPanels, BothStationPanelsStartParked) {
  HudWithSpawner hud;
  EXPECT_FLOAT_EQ(PanelY(hud.ui.upgradePanelGameObject), -1550);
  EXPECT_FLOAT_EQ(PanelY(hud.ui.clawChangePanelGameObject), -950);
  // One for each of the children 4 to 9 of the upgrade panel, the ones MakeHudRoot gives an
  // animated child.
  EXPECT_EQ(hud.ui.ButonAnims.size(), 6u);
}

TEST(HudPanels, TheUpgradePanelSlowsPlayOnceInAndClosingRestoresItAndReleasesTheCountdown) {
  HudWithSpawner hud;
  hud.ui.OpenUpgradePanel();
  EXPECT_TRUE(hud.ui.upgradePanelGameObject->ActiveSelf());
  EXPECT_TRUE(CatchesPointer(hud.ui.upgradePanelGameObject));
  EXPECT_EQ(EnabledAnimations(hud.ui), 6);
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);  // still sliding
  // Twenty steps cover the whole slide. Time slows at the end of it and not at the start, as the
  // scale of 1 just above shows.
  hud.run.Step(20);
  EXPECT_FLOAT_EQ(PanelY(hud.ui.upgradePanelGameObject), game::UIManager::kUpgradePanelShownY);
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.01f);

  // Closing has two stages. In this call time, animations and taps are put back; the countdown is
  // released and the slide begins about half a second later. The panel is switched off once the
  // slide is over.
  hud.ui.CloseUpgradePanel();
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);
  EXPECT_EQ(EnabledAnimations(hud.ui), 0);
  EXPECT_FALSE(CatchesPointer(hud.ui.upgradePanelGameObject));
  EXPECT_FALSE(hud.spawner.isUpgraded);
  // Just past the half second of delay, so the countdown is released but the panel has not
  // finished leaving.
  hud.run.StepSeconds(0.52f);
  EXPECT_TRUE(hud.spawner.isUpgraded);  // released as the panel starts to leave
  EXPECT_TRUE(hud.ui.upgradePanelGameObject->ActiveSelf());
  hud.run.StepSeconds(0.3f);
  EXPECT_FALSE(hud.ui.upgradePanelGameObject->ActiveSelf());
  EXPECT_FLOAT_EQ(PanelY(hud.ui.upgradePanelGameObject), -1550);
}

TEST(HudPanels, TheUpgradePanelsBackButtonShowsThePaymentHudAgainAndHoldsTheCountdown) {
  HudWithSpawner hud;
  // Child 0 of the HUD element, the part hidden while paying. It is hidden by hand here to see
  // whether the back button shows it again.
  SceneObject& paying = hud.root.transform().Child(0).Child(0).object();
  paying.SetActive(false);
  hud.ui.OpenUpgradePanel();
  hud.run.Step(20);
  // Unlike CloseUpgradePanel, the back button does not wait before sliding, leaves the button
  // animations running and never releases the countdown. That is why 0.3 seconds is enough for the
  // panel to be gone.
  hud.ui.CloseButtonUpgrade();
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);
  EXPECT_TRUE(paying.ActiveSelf());
  EXPECT_EQ(EnabledAnimations(hud.ui), 6);
  hud.run.StepSeconds(0.3f);
  EXPECT_FALSE(hud.ui.upgradePanelGameObject->ActiveSelf());
  EXPECT_FALSE(hud.spawner.isUpgraded);
}

TEST(HudPanels, TheUpgradePanelsBackButtonGivesBackExactlyOnePrice) {
  HudWithSpawner hud;
  SceneObject& economy = hud.run.world().CreateObject("Economy");
  auto& coins = economy.Add<game::CoinManager>();
  auto& claws = economy.Add<game::ClawUpgradeManager>();
  // Two different prices, so the sum tells which was returned. At index 1 it is 60, and 5 + 60 =
  // 65; the first price would give 35, and both together 95.
  claws.UpgradeCosts = {30, 60};
  // One step runs before the index and the coins are set, so the new components cannot overwrite
  // them in their first frame.
  hud.run.Step(1);
  claws.currentUpgradeLevelIndex = 1;
  coins.mainCurrentCoin = 5;
  hud.ui.OpenUpgradePanel();
  hud.run.Step(20);
  hud.ui.CloseButtonUpgrade();
  EXPECT_FLOAT_EQ(coins.mainCurrentCoin, 65);
}

TEST(HudPanels, TheClawPanelStopsPlayUntilItIsClosed) {
  HudWithSpawner hud;
  hud.ui.OpenClawChangePanel();
  hud.run.Step(20);  // a third of a second: the slide, then time stops
  EXPECT_FLOAT_EQ(PanelY(hud.ui.clawChangePanelGameObject), game::UIManager::kClawPanelShownY);
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 0);
  hud.run.Step(30);  // stopped time: nothing moves
  EXPECT_FLOAT_EQ(PanelY(hud.ui.clawChangePanelGameObject), game::UIManager::kClawPanelShownY);

  // Closing must set time running again itself, since nothing moves at scale 0. The countdown is
  // released in this same call, without the half second that the upgrade panel waits.
  hud.ui.CloseClawChangePanel();
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);
  EXPECT_TRUE(hud.spawner.isUpgraded);
  EXPECT_FALSE(CatchesPointer(hud.ui.clawChangePanelGameObject));
  hud.run.StepSeconds(0.3f);
  EXPECT_FALSE(hud.ui.clawChangePanelGameObject->ActiveSelf());
  EXPECT_FLOAT_EQ(PanelY(hud.ui.clawChangePanelGameObject), -950);
}

TEST(Hud, NineProgressStepsOfANineZombieLevelFillTheBarAndATenthKeepsItFull) {
  engine::World world;
  game::LevelEnemies table;
  auto dummy = SceneObject::CreateDetached("Zombie");
  engine::TemplateRef zombie{dummy.get(), "zombie"};
  // One level of two waves with 3 + 2 and 4 zombies, nine in all, so each progress step is worth a
  // ninth of the bar.
  table.Levels = {{{{3, {{zombie, 3}, {zombie, 2}}}, {3, {{zombie, 4}}}}}};
  auto spawnerObject = SceneObject::CreateDetached("Spawner");
  // The table is set before the spawner joins the world, and the HUD is adopted after it, so the
  // level's total can be known by the time progress is counted. The table and the dummy zombie are
  // locals declared earlier and outlive this use.
  spawnerObject->Add<game::SpawnManager>().LevelEnemyInfo = &table;
  world.Adopt(std::move(spawnerObject));
  SceneObject& root = world.Adopt(LoneHud::MakeRoot());
  auto& ui = *root.Get<game::UIManager>();

  for (int i = 0; i < 9; ++i) game::EventManager::Invoke_OnLevelProgres();
  EXPECT_NEAR(ui.LevelProgressImage->FillAmount(), 1, 1e-5f);
  // The tenth step would make ten ninths; the bar has to stop at 1.
  game::EventManager::Invoke_OnLevelProgres();
  EXPECT_FLOAT_EQ(ui.LevelProgressImage->FillAmount(), 1);
}

TEST(Hud, TheLandmarkPictureCyclesEveryThreeLevels) {
  // The index equals (build + 2) % 3: build 1 gives 0, build 2 gives 1, build 3 gives 2 and build
  // 4 starts again at 0. Build 0, the loading scene, must still give a valid index and gets 2.
  const size_t expected[] = {2, 0, 1, 2, 0, 1, 2};
  for (int build = 0; build <= 6; ++build)
    EXPECT_EQ(game::UIManager::LandmarkSpriteIndex(build), expected[build]) << build;
}

// A build of a loading scene and four level scenes, each holding a UI root; the level manager
// is sent straight to level `level`.
class HudInLevel : public testing::Test {
 protected:
  // Prepares the build and loads a level. It has to be called first in each test, because root and
  // ui are null until it has run.
  void Play(int level) {
    level_ = level;
    run.scenes.scenes.clear();
    // Scenes are stored as functions that build fresh roots on each load. The loading scene takes
    // index 0, so a level's number is also its index.
    run.scenes.scenes.push_back([] {
      gametest::Roots r;
      auto loading = SceneObject::CreateDetached("Loading");
      // No waiting time, so the level is in place after the single frame run below.
      loading->Add<game::LevelManager>().loadingWaitTime = 0;
      r.push_back(std::move(loading));
      return r;
    });
    // Four levels although three have a line of text, because one test plays a level past the end
    // of that list.
    for (int i = 1; i <= 4; ++i) {
      run.scenes.scenes.push_back([] {
        gametest::Roots r;
        auto spawner = SceneObject::CreateDetached("Spawner");
        spawner->Add<game::SpawnManager>();
        r.push_back(std::move(spawner));
        r.push_back(test::MakeHudRoot());
        return r;
      });
    }
    ASSERT_TRUE(app::LoadLevel(run.world, level));
    run.Frames(1);
    root = &engine::Scene::FindFirst<game::UIManager>()->object();
    ui = root->Get<game::UIManager>();
  }
  // Walks down the UI tree by child positions. For example {3, 0, 1, 1} goes from the unlock
  // display to its panel, then the picture, then the image that is filled in.
  SceneObject& Child(std::initializer_list<size_t> path) {
    engine::Transform* t = &root->transform();
    for (size_t i : path) t = &t->Child(i);
    return t->object();
  }
  // Turns the recorded calls into strings for comparison: the event, the level unless the event is
  // "custom", then each text after a bar. Empty texts still add their bar, so a start of level 3
  // with two empty texts reads "level_start 3||".
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const TrackedCall& c : engine::Tracking::Recorded()) {
      // Appended piece by piece: GCC 12 at -O3 sees a false overlap in `" " + std::string`.
      std::string line = c.event;
      if (c.event != "custom") line.append(" ").append(std::to_string(c.level));
      for (const std::string& t : c.texts) line.append("|").append(t);
      out.push_back(line);
    }
    return out;
  }

  gametest::LevelWorld run;
  int level_ = 0;
  SceneObject* root = nullptr;
  game::UIManager* ui = nullptr;
};

TEST_F(HudInLevel, ShowsTheLevelAndReportsItsStart) {
  Play(3);
  EXPECT_EQ(ui->levelText->Text(), "LEVEL 3");
  EXPECT_EQ(Events(), (std::vector<std::string>{"level_start 3||"}));
}

TEST_F(HudInLevel, TheFirstTapHidesTheStartPanelAndStartsPlayOnce) {
  Play(3);
  // Puts the game in the state from which a tap starts play. The press and the release both come
  // before the frame that handles them.
  game::GameManager::ResetGameState(game::GameState::loaded);
  auto& input = run.world.GetService<engine::InputState>();
  input.PointerDown({100, 100});
  input.PointerUp({100, 100});
  run.Frames(1);
  EXPECT_FALSE(ui->startPanelGameObject->ActiveSelf());
  EXPECT_TRUE(ui->StartedGame);
  EXPECT_EQ(game::GameManager::GameState(), game::GameState::started);

  // A later tap does not start play again.
  game::GameManager::ResetGameState(game::GameState::loaded);
  // The game state was set back but StartedGame was not, so this tap meets a HUD that has already
  // begun play.
  input.PointerDown({100, 100});
  input.PointerUp({100, 100});
  run.Frames(1);
  EXPECT_EQ(game::GameManager::GameState(), game::GameState::loaded);
}

TEST_F(HudInLevel, TheLosePanelOpensAtOnceAndReportsTheFailedWave) {
  Play(2);
  // Set by hand to see it again as "Wave :2" in the custom event.
  engine::Scene::FindFirst<game::SpawnManager>()->currentWaveIndex = 2;
  game::EventManager::Invoke_OnChangeLosePanelCondition(true);
  EXPECT_TRUE(ui->losePanelGameObject->ActiveSelf());
  EXPECT_EQ(Events(), (std::vector<std::string>{"level_start 2||", "level_fail 2||",
                                                "custom|Level :2|Wave :2||Failed"}));
  game::EventManager::Invoke_OnChangeLosePanelCondition(false);
  EXPECT_FALSE(ui->losePanelGameObject->ActiveSelf());
  // Hiding the panel reports nothing: the three events come from opening it.
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(HudInLevel, WinningLevelOneShowsTheFirstUnlockAndTheWinPanelLater) {
  Play(1);
  game::EventManager::Invoke_OnChangeWinPanelCondition(true);
  // The event reports the win at once, but the panel waits until the unlock display has had its
  // time.
  EXPECT_FALSE(ui->winPanelGameObject->ActiveSelf());
  EXPECT_EQ(Events().back(), "level_complete 1||");
  SceneObject& panel = Child({3, 0});
  EXPECT_TRUE(panel.ActiveSelf());
  EXPECT_EQ(Child({3, 0, 1, 1}).Get<engine::UIImage>()->picture, "star");
  EXPECT_EQ(Child({3, 0, 1, 0}).Get<engine::UIImage>()->picture, "ring");
  // Level 1 shows its unlock already complete: the text and the fill agree at the full value.
  EXPECT_EQ(Child({3, 0, 0, 2}).Get<engine::UIText>()->Text(), "%100");
  EXPECT_FLOAT_EQ(Child({3, 0, 0, 1}).Get<engine::UIImage>()->FillAmount(), 1);
  EXPECT_FALSE(Child({3, 1}).ActiveSelf());

  run.Run(0.52f);  // the next-level button rises from below its place
  SceneObject& next = Child({3, 1});
  EXPECT_TRUE(next.ActiveSelf());
  // 260 is the height given to the button in MakeHudRoot; the rise has to end exactly there, with
  // x unchanged at 40.
  EXPECT_LT(next.Get<engine::UIRect>()->anchoredPosition.y, 260);
  run.Run(1.0f);
  EXPECT_TRUE(ui->winPanelGameObject->ActiveSelf());
  EXPECT_NEAR(next.Get<engine::UIRect>()->anchoredPosition.y, 260, 1e-3f);
  EXPECT_NEAR(next.Get<engine::UIRect>()->anchoredPosition.x, 40, 1e-3f);
  EXPECT_TRUE(Child({5, 0, 1}).Get<engine::ParticleEffect>()->IsPlaying());
  // The pulse grows from the scale the button had when its rise ended.
  float biggest = 1;
  // The pulse goes up and down, so one reading could miss its peak. The largest scale over 40
  // frames is kept and must lie between 1.05 and 1.1.
  for (int i = 0; i < 40; ++i) {
    run.Frames(1);
    biggest = std::max(biggest, next.transform().LocalScale().x);
  }
  EXPECT_GT(biggest, 1.05f);
  EXPECT_LE(biggest, 1.1f + 1e-4f);
}

TEST_F(HudInLevel, WinningLevelTwoShowsTheSecondUnlock) {
  Play(2);
  game::EventManager::Invoke_OnChangeWinPanelCondition(true);
  // Level 2 takes the second entry of both picture lists, as level 1 takes the first.
  EXPECT_EQ(Child({3, 0, 1, 1}).Get<engine::UIImage>()->picture, "heart");
  EXPECT_EQ(Child({3, 0, 1, 0}).Get<engine::UIImage>()->picture, "circle");
}

// The build's lines: level 1 "Ice claw", level 2 "", level 3 "Runners", level 4 past the end.
struct NextLine {
  int level;
  const char* line;  // null: no line shown
};
// HudInLevel already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class WhatComesNext : public HudInLevel, public testing::WithParamInterface<NextLine> {};

TEST_P(WhatComesNext, AWinNamesWhatTheNextLevelBringsWhereTheLevelHasALine) {
  Play(GetParam().level);
  SceneObject& line = Child({3, 2});
  EXPECT_FALSE(line.ActiveSelf());  // hidden while playing
  game::EventManager::Invoke_OnChangeWinPanelCondition(true);
  const char* expected = GetParam().line;
  // Level n reads entry n - 1 of the texts. Level 2 has an empty entry and level 4 has none, and
  // in both cases the line must stay hidden instead of showing blank.
  EXPECT_EQ(line.ActiveSelf(), expected != nullptr);
  if (expected) {
    EXPECT_EQ(line.Get<engine::UIText>()->Text(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, WhatComesNext,
                         testing::Values(NextLine{1, "Ice claw"}, NextLine{2, nullptr},
                                         NextLine{3, "Runners"}, NextLine{4, nullptr}));

TEST_F(HudInLevel, WinningALaterLevelShowsTheNextButtonAtOnceAndNoUnlock) {
  // Level 3 is the first one past the two unlock pictures.
  Play(3);
  game::EventManager::Invoke_OnChangeWinPanelCondition(true);
  EXPECT_FALSE(Child({3, 0}).ActiveSelf());
  EXPECT_FALSE(Child({0, 0}).ActiveSelf());
  SceneObject& next = Child({3, 1});
  EXPECT_TRUE(next.ActiveSelf());
  // Long enough for the rise and the pulse seen after level 1. Here the button must keep its place
  // and its scale of 1.
  run.Run(2);
  EXPECT_FLOAT_EQ(next.Get<engine::UIRect>()->anchoredPosition.y, 260);
  EXPECT_FLOAT_EQ(next.transform().LocalScale().x, 1);
}

}  // namespace
