// The buttons and the onboarding of the first two levels, in a level built in code: the UI root's
// ButtonManager with a pause panel, the six hints, the guide line, a hero carrying the line's
// ArrowController, the hospital and the two stations, a spawner and the coins.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"
#include "game/landmark/hospital.h"
#include "game/ui/arrow_controller.h"
#include "game/ui/button_manager.h"
#include "game/ui/game_type_text_changer.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/spawn_manager.h"
#include "level_fixture.h"

using engine::SceneObject;
using engine::Vec3;
using game::ButtonManager;

namespace {

// The guide line cases below repeat these coordinates as plain numbers, so the two must change
// together.
constexpr Vec3 kHospitalAt{-5, 0, -13}, kUpgradeAt{6.5f, 0, -14}, kChangeAt{9, 0, -6.5f};
constexpr Vec3 kHeroAt{2, 0, -9};

// Builds one level with everything the buttons and hints work on, in an order that matters: the
// scene is loaded first, the guide line and hints exist before the hero and the UI root are
// switched on, and one frame then runs the start hooks. Tests drive it through the button calls,
// touches and game time.
class Level {
 public:
  explicit Level(int scene) {
    // The scene index decides which hints may show. The default build has four empty scenes, so 0
    // to 3 are valid.
    lw.world.LoadSceneNow(scene);
    SceneObject& managers = lw.world.CreateObject("Managers");
    spawner = &managers.Add<game::SpawnManager>();
    coins = &managers.Add<game::CoinManager>();

    Place("Hospital", kHospitalAt).Add<game::Hospital>();
    station = &Place("UpgradePad", kUpgradeAt).Add<game::UpgradeStation>();
    Place("ClawChangePad", kChangeAt).Add<game::ClawChangeStation>();

    SceneObject& line = lw.world.CreateObject("GuideLine");
    line.tag = game::ArrowController::kArrowLineTag;
    SceneObject& points = lw.world.CreateObject("ControlPoints", &line.transform());
    cp1 = &lw.world.CreateObject("CP1", &points.transform());
    cp2 = &lw.world.CreateObject("CP2", &points.transform());
    guide = &line;

    SceneObject& onboarding = lw.world.CreateObject("Onboarding");
    onboarding.tag = ButtonManager::kOnboardingTag;
    SceneObject& list = lw.world.CreateObject("Hints", &onboarding.transform());
    // The hints are created in index order and switched off, so one that shows was opened by the
    // code under test.
    for (size_t i = 0; i < ButtonManager::kHintCount; ++i)
      lw.world.CreateObject("Hint " + std::to_string(i), &list.transform()).SetActive(false);

    SceneObject& hero = Place("Hero", kHeroAt);
    hero.SetActive(false);
    arrow = &hero.Add<game::ArrowController>();
    hero.SetActive(true);

    SceneObject& root = lw.world.CreateObject("UIRoot");
    // Kept off until PausePanel is assigned, so the manager is enabled with its panel in place.
    root.SetActive(false);
    buttons = &root.Add<ButtonManager>();
    pause = &lw.world.CreateObject("PausePanel", &root.transform());
    pause->SetActive(false);
    buttons->PausePanel = pause;
    root.SetActive(true);
    lw.Frames(1);  // start hooks
  }
  // The time scale is static and outlives the world; a test that ends paused would otherwise leave
  // the next one frozen.
  ~Level() { engine::Time::SetScale(1); }

  SceneObject& Place(const char* name, Vec3 at) {
    SceneObject& o = lw.world.CreateObject(name);
    o.transform().SetPosition(at);
    return o;
  }
  bool Shown(size_t hint) const { return buttons->HintShown(hint); }
  bool LineShown() const { return guide->ActiveSelf(); }
  // Only presses. The finger stays down until a test sends PointerUp itself, and the press takes
  // effect in the frames that follow.
  void Touch() {
    auto& input = lw.world.GetService<engine::InputState>();
    input.PointerDown({540, 600});
  }

  // Declared first and so destroyed last; the raw pointers below refer to objects its world owns.
  gametest::LevelWorld lw;
  game::SpawnManager* spawner = nullptr;
  game::CoinManager* coins = nullptr;
  game::UpgradeStation* station = nullptr;
  game::ArrowController* arrow = nullptr;
  ButtonManager* buttons = nullptr;
  SceneObject* pause = nullptr;
  SceneObject* guide = nullptr;
  SceneObject* cp1 = nullptr;
  SceneObject* cp2 = nullptr;
};

// Every onboarding call in every scene: only the scene that teaches a hint shows it.
TEST(Onboarding, OnlyTheFirstTwoLevelsEverShowAHintOrTheGuideLine) {
  // changeHint and lineAtStart are checked before the start button is pressed, moveHint after it.
  struct Case {
    int scene;
    bool moveHint, changeHint, lineAtStart;
  } cases[] = {{1, true, false, false}, {2, false, true, true}, {3, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Level l(c.scene);
    EXPECT_EQ(l.Shown(ButtonManager::kChangeHint), c.changeHint);
    EXPECT_EQ(l.LineShown(), c.lineAtStart);
    l.buttons->StartGameButtonClicked();
    EXPECT_EQ(l.Shown(ButtonManager::kMoveHint), c.moveHint);
    // Only level 3 goes through all the calls below, since it must stay without hints whatever is
    // called.
    if (c.scene != 3) continue;
    // The same index lets the upgrade hint open in level 1, so its absence here comes from the
    // level and not from the wave.
    l.spawner->currentWaveIndex = 2;
    l.Touch();
    l.buttons->OpenGrabText();
    l.buttons->FirstWaveCleared();
    l.buttons->CloseGrabText();
    l.buttons->OpenUpgradeText();
    l.buttons->OpenChangeText();
    // Longer than the 3 s from the first touch to the grab hint, so a hint that is merely late
    // would be seen.
    l.lw.Run(12);
    for (size_t h = 0; h < ButtonManager::kHintCount; ++h) EXPECT_FALSE(l.Shown(h)) << h;
    EXPECT_FALSE(l.LineShown());
    EXPECT_TRUE(l.spawner->isUpgraded) << "no wave is held for a hint";
    l.buttons->PressPauseButton();
    EXPECT_TRUE(l.pause->ActiveSelf());
    EXPECT_EQ(engine::Time::Scale(), 0);
    l.buttons->PressResumeButton();
    EXPECT_EQ(engine::Time::Scale(), 1);
  }
}

// Time from the first touch: at 0.9 s the move hint still shows, at 1.1 s it is gone, at 2.85 s
// the grab hint is not yet up and at 3.05 s it is. The second touch comes at 1.1 s; had it
// restarted the count, the grab hint would not appear until about 4.1 s.
TEST(Onboarding, TheFirstTouchHidesTheMoveHintAfterASecondAndShowsTheGrabHintTwoLater) {
  Level l(1);
  l.buttons->StartGameButtonClicked();
  l.Touch();
  l.lw.Run(0.9f);
  EXPECT_TRUE(l.Shown(ButtonManager::kMoveHint));
  l.lw.Run(0.2f);
  EXPECT_FALSE(l.Shown(ButtonManager::kMoveHint));
  l.Touch();  // further touches change nothing
  l.lw.Run(1.75f);
  EXPECT_FALSE(l.Shown(ButtonManager::kGrabHint));
  l.lw.Run(0.2f);
  EXPECT_TRUE(l.Shown(ButtonManager::kGrabHint));
  l.lw.Run(5);
  EXPECT_FALSE(l.Shown(ButtonManager::kMoveHint));
  EXPECT_TRUE(l.Shown(ButtonManager::kGrabHint));
}

// The start panel goes on the press of the tap that starts the level, and a person's tap stays
// on the glass a tenth of a second or more: that finger is no answer to the move hint, which
// waits for the next touch.
TEST(Onboarding, TheTapThatStartsTheLevelLeavesTheMoveHintForTheNextTouch) {
  Level l(1);
  auto& input = l.lw.world.GetService<engine::InputState>();
  l.Touch();
  l.lw.Frames(1);
  {
    // As the start panel calls it: in the frame of the press, the finger down.
    engine::CurrentWorld current(l.lw.world);
    l.buttons->StartGameButtonClicked();
  }
  // The finger stays down for nine frames after the start, so a check that only asked whether a
  // finger is down would take it for an answer.
  l.lw.Run(0.15f);
  input.PointerUp({540, 600});
  // Twice the one second in which an answered move hint goes away, so a wrongly counted tap would
  // show.
  l.lw.Run(2);
  EXPECT_TRUE(l.Shown(ButtonManager::kMoveHint)) << "the starting tap answered the hint";
  l.Touch();
  l.lw.Run(1.1f);
  EXPECT_FALSE(l.Shown(ButtonManager::kMoveHint));
}

// The grab hint goes within 0.35 s of the grab, and the hospital hint with its line follows by
// 0.55 s. The delivery swaps them for the tower hint at once, without a frame; that hint is still
// up after 7.9 s and gone after 8.1 s.
TEST(Onboarding, GrabThenDeliveryLeadToTheHospitalThenTheTowerForEightSeconds) {
  Level l(1);
  l.buttons->StartGameButtonClicked();
  l.Touch();
  l.lw.Run(3.1f);
  l.buttons->OpenGrabText();
  l.lw.Run(0.35f);
  EXPECT_FALSE(l.Shown(ButtonManager::kGrabHint));
  EXPECT_FALSE(l.Shown(ButtonManager::kHospitalHint)) << "0.2 s more before the hospital";
  l.lw.Run(0.2f);
  EXPECT_TRUE(l.Shown(ButtonManager::kHospitalHint));
  EXPECT_TRUE(l.LineShown());
  l.buttons->CloseGrabText();
  EXPECT_FALSE(l.Shown(ButtonManager::kHospitalHint));
  EXPECT_FALSE(l.LineShown());
  EXPECT_TRUE(l.Shown(ButtonManager::kLandmarkHint));
  l.lw.Run(7.9f);
  EXPECT_TRUE(l.Shown(ButtonManager::kLandmarkHint));
  l.lw.Run(0.2f);
  EXPECT_FALSE(l.Shown(ButtonManager::kLandmarkHint));
  l.buttons->CloseGrabText();  // a later delivery: the tower hint came once
  EXPECT_FALSE(l.Shown(ButtonManager::kLandmarkHint));
  // The counter goes up with each delivery, including the second one that opens no hint.
  EXPECT_EQ(l.buttons->landMarkCounter, 2);
}

TEST(Onboarding, AnUpgradeHintBeforeTheFirstGrabSuppressesTheHospitalAndTowerHints) {
  Level l(1);
  // Exactly the price of the upgrade, which is enough to count as payable.
  l.coins->mainCurrentCoin = l.station->currentUpgradeCount;
  l.buttons->StartGameButtonClicked();
  l.spawner->currentWaveIndex = 2;
  l.buttons->FirstWaveCleared();
  EXPECT_TRUE(l.Shown(ButtonManager::kUpgradeHint));
  EXPECT_EQ(l.arrow->TargetObject.Get(), &l.station->object());
  EXPECT_FALSE(l.spawner->isUpgraded) << "the next wave waits for the upgrade";
  l.buttons->OpenGrabText();
  // Longer than the roughly half second a grab normally needs to bring up the hospital hint.
  l.lw.Run(1);
  EXPECT_FALSE(l.Shown(ButtonManager::kHospitalHint));
  EXPECT_EQ(l.arrow->TargetObject.Get(), &l.station->object()) << "still toward the pad";
  l.buttons->CloseGrabText();
  EXPECT_FALSE(l.Shown(ButtonManager::kLandmarkHint));
  l.buttons->CloseUpgradeText();
  EXPECT_FALSE(l.Shown(ButtonManager::kUpgradeHint));
  EXPECT_FALSE(l.LineShown());
}

// With coins equal to the price the next wave is held, and one coin short it is not. The hint
// opens in both cases, so only the hold depends on the money.
TEST(Onboarding, TheUpgradeHoldWaitsOnlyForAnUpgradeThePlayerCanPay) {
  for (bool canPay : {true, false}) {
    SCOPED_TRACE(canPay);
    Level l(1);
    l.coins->mainCurrentCoin = l.station->currentUpgradeCount - (canPay ? 0 : 1);
    l.spawner->currentWaveIndex = 2;
    l.buttons->FirstWaveCleared();
    EXPECT_TRUE(l.Shown(ButtonManager::kUpgradeHint));
    // isUpgraded is false while the next wave is held and true when it may come, so it reads true
    // here without any upgrade being bought.
    EXPECT_EQ(l.spawner->isUpgraded, !canPay);
  }
}

// The first control point is the end at the target and the second follows the hero, both at a
// height of 0.75. The line stops 6.5 short of the hospital's centre along z, at -13 + 6.5 = -6.5,
// but ends right on the stations.
TEST(GuideLine, EndsBeyondTheHospitalAndOnTheStationsAndFollowsTheHero) {
  struct Case {
    const char* name;
    void (game::ArrowController::*look)();
    Vec3 end;
  } cases[] = {
      {"hospital", &game::ArrowController::LookAtHospital, {-5, 0.75f, -13 + 6.5f}},
      {"upgrade", &game::ArrowController::LookAtUpgrade, {6.5f, 0.75f, -14}},
      {"claw change", &game::ArrowController::LookAtClawChange, {9, 0.75f, -6.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Level 3 opens no line of its own, so the line seen here comes from the call on the arrow.
    Level l(3);
    (l.arrow->*c.look)();
    EXPECT_TRUE(l.LineShown());
    // Checked before a frame has run: the look call itself places this end.
    EXPECT_LT(glm::distance(l.cp1->transform().Position(), c.end), 1e-4f);
    l.arrow->transform().SetPosition({1, 0, 3});
    l.lw.Frames(3);
    EXPECT_LT(glm::distance(l.cp2->transform().Position(), Vec3(1, 0.75f, 3)), 1e-4f);
    l.arrow->CloseArrow();
    EXPECT_FALSE(l.LineShown());
    l.arrow->transform().SetPosition({4, 0, 4});
    l.lw.Frames(3);
    EXPECT_LT(glm::distance(l.cp2->transform().Position(), Vec3(1, 0.75f, 3)), 1e-4f)
        << "a closed line stops following";
  }
}

TEST(Buttons, RestartsResetTheWaveIndexAndOnlyTheLosePanelsStores) {
  struct Case {
    const char* name;
    void (ButtonManager::*press)();
    // The in-game restart returns to wave 0. The one on the lose panel steps back by one, 3 to 2,
    // and stays at 0 instead of going to -1.
    int waveBefore, waveAfter;
    bool stores;
  } cases[] = {
      {"in-game restart", &ButtonManager::InGameRestartButtonClicked, 3, 0, false},
      {"lose panel restart", &ButtonManager::RestartButtonClicked, 3, 2, true},
      {"lose panel restart before any wave", &ButtonManager::RestartButtonClicked, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level l(3);
    l.coins->mainCurrentCoin = 42;
    l.spawner->currentWaveIndex = c.waveBefore;
    l.pause->SetActive(true);
    // Sets up the state of an open pause, which the in-game restart has to undo.
    engine::Time::SetScale(0);
    (l.buttons->*c.press)();
    EXPECT_EQ(l.spawner->currentWaveIndex, c.waveAfter);
    // Each case has its own world and a newly installed store, so the key can only be there if
    // this press wrote it.
    EXPECT_EQ(engine::SaveStore::Current().HasKey(game::CoinManager::kSaveKey), c.stores);
    if (c.stores) {
      EXPECT_EQ(engine::SaveStore::Current().GetInt(game::CoinManager::kSaveKey), 42);
      // A second tap before the load stores nothing more.
      l.coins->mainCurrentCoin = 50;
      (l.buttons->*c.press)();
      // The coins are 50 by now; a second store would have replaced the 42.
      EXPECT_EQ(engine::SaveStore::Current().GetInt(game::CoinManager::kSaveKey), 42);
    } else {
      EXPECT_FALSE(l.pause->ActiveSelf());
      EXPECT_EQ(engine::Time::Scale(), 1);
    }
  }
}

TEST(Buttons, PauseStopsTimeAndResumeGivesAStationPanelBackItsOwnTime) {
  struct Case {
    const char* name;
    float before;          // the time scale when the pause comes
    // Zero is a real time scale, so a negative value stands for no change.
    float setDuringPause;  // < 0: nothing touches it while paused
    float afterResume;
  } cases[] = {
      {"playing", 1, -1, 1},
      {"upgrade panel open", 0.01f, -1, 0.01f},
      {"claw change panel open", 0, -1, 0},
      {"upgrade panel closed while paused", 0.01f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level l(3);
    engine::Time::SetScale(c.before);
    l.buttons->PressPauseButton();
    // If the second press recorded the scale again it would find 0, and resuming would leave the
    // game stopped.
    l.buttons->PressPauseButton();  // twice: the first one's finding is kept
    EXPECT_TRUE(l.pause->ActiveSelf());
    EXPECT_EQ(engine::Time::Scale(), 0);
    // A panel closed during the pause sets the scale to 1 itself. Resuming must keep that 1 and
    // not bring back the 0.01 found when the pause began.
    if (c.setDuringPause >= 0) engine::Time::SetScale(c.setDuringPause);
    l.buttons->PressResumeButton();
    EXPECT_FALSE(l.pause->ActiveSelf());
    // The expected scale is the one from before the pause and not simply 1: with the claw change
    // panel open it was 0 and stays 0.
    EXPECT_FLOAT_EQ(engine::Time::Scale(), c.afterResume);
  }
}

TEST(GameTypeText, ShowsTheTextOfTheLevelsGameType) {
  for (game::GameType type : {game::GameType::GrabEnabled, game::GameType::GrabDisabled}) {
    gametest::LevelWorld lw;
    // The game type is set before the label is switched on. No frame runs in this test, so the
    // changer has to read it as it is enabled.
    lw.world.CreateObject("GameManager").Add<game::GameManager>().GameType = type;
    SceneObject& label = lw.world.CreateObject("Label");
    // Off while both texts are filled in, so that enabling it finds them set.
    label.SetActive(false);
    auto& text = label.Add<engine::UIText>();
    auto& changer = label.Add<game::GameTypeTextChanger>();
    changer.grabEnabledText = "grab";
    changer.grabDisabledText = "stop";
    label.SetActive(true);
    EXPECT_EQ(text.Text(), type == game::GameType::GrabEnabled ? "grab" : "stop");
  }
}

}  // namespace
