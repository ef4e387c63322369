/*
 * Checks what the first tap on the screen sets off in a level, for build indices 1, 2 and 3. Build
 * puts together by hand the few objects that the tap reaches, and a listening component writes
 * each announcement into one shared log in the order it arrives. The test compares that log before
 * the tap, after it and after a second tap, so both the content and the order of the announcements
 * matter.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/ui/button_manager.h"
#include "game/ui/ui_manager.h"
#include "game/waves/spawn_manager.h"
#include "game/waves/spawn_points.h"
#include "level_fixture.h"

using engine::SceneObject;
using game::GameManager;
using game::GameState;
using gametest::LevelWorld;

namespace {

// Everything the first tap talks to: the UI root with its start panel, an onboarding object with
// one hidden hint, a spawner with an empty table and the spawn-point component.
class StartOfPlay : public testing::TestWithParam<int> {
 protected:
  void Build(int scene) {
    // The scene is loaded before any object is made, so everything below lands in the scene whose
    // index is under test.
    lw.world.LoadSceneNow(scene);
    game::LevelEnemies* t = &table;
    t->Levels.resize(1);
    t->Levels[0].Waves.resize(2);
    // This duration is the number announced as "count 3" when the countdown begins.
    t->Levels[0].Waves[0].spawnDuration = 3;
    SceneObject& managers = lw.world.CreateObject("Managers");
    spawner = &managers.Add<game::SpawnManager>();
    spawner->LevelEnemyInfo = t;

    SceneObject& root = lw.world.CreateObject("UIRoot");
    // The root is inactive while its panel is being wired, so its components wake with
    // startPanelGameObject already set.
    root.SetActive(false);
    hud = &root.Add<game::UIManager>();
    root.Add<game::ButtonManager>();
    startPanel = &lw.world.CreateObject("StartPanel", &root.transform());
    hud->startPanelGameObject = startPanel;
    root.SetActive(true);

    SceneObject& onboarding = lw.world.CreateObject("Onboarding");
    onboarding.tag = game::ButtonManager::kOnboardingTag;
    // The hint sits two levels down, as the first child of the first child of the tagged object.
    SceneObject& hints = lw.world.CreateObject("Hints", &onboarding.transform());
    hint = &lw.world.CreateObject("Hint 0", &hints.transform());
    hint->SetActive(false);

    lw.world.CreateObject("SpawnPoints").Add<game::SpawnPoints>();
    coolDown = &lw.world.CreateObject("Claw").Add<game::GrapplerCoolDownHandler>();
    // Subscribes while enabled and lets go when disabled, so the events keep no pointer to it
    // afterwards.
    struct Counter : engine::Component {
      std::vector<std::string>* log = nullptr;
      void OnEnable() override {
        game::GameEvents::Current().OnGameStateChange.Subscribe(this, &Counter::State);
        game::GameEvents::Current().OnChangeStartPanelCondition.Subscribe(this, &Counter::Panel);
        game::GameEvents::Current().OnCountDown.Subscribe(this, &Counter::Count);
      }
      void OnDisable() override {
        game::GameEvents::Current().OnGameStateChange.Unsubscribe(this, &Counter::State);
        game::GameEvents::Current().OnChangeStartPanelCondition.Unsubscribe(this, &Counter::Panel);
        game::GameEvents::Current().OnCountDown.Unsubscribe(this, &Counter::Count);
      }
      void State(GameState s) { log->push_back("state " + std::to_string(static_cast<int>(s))); }
      void Panel(bool shown) { log->push_back(shown ? "panel shown" : "panel hidden"); }
      void Count(float v) { log->push_back("count " + std::to_string(static_cast<int>(v))); }
    };
    // The log is attached right after the component is added; an announcement before that would
    // write through a null pointer.
    lw.world.CreateObject("Counter").Add<Counter>().log = &log;
    lw.Frames(2);
  }
  // The press and the release arrive before the same frame, so a tap must register without a frame
  // in which the finger is down.
  void TapScreen() {
    auto& input = lw.world.GetService<engine::InputState>();
    input.PointerDown(engine::Vec2(540, 960));
    input.PointerUp(engine::Vec2(540, 960));
    lw.Frames(1);
  }

  LevelWorld lw;
  game::LevelEnemies table;
  game::SpawnManager* spawner = nullptr;
  game::UIManager* hud = nullptr;
  SceneObject* startPanel = nullptr;
  SceneObject* hint = nullptr;
  game::GrapplerCoolDownHandler* coolDown = nullptr;
  std::vector<std::string> log;
};

TEST_P(StartOfPlay, TheFirstTapStartsPlayAndOnlyTheFirstLevelShowsItsFirstHint) {
  int scene = GetParam();
  // A restart from the pause panel leaves the state at `started`: it is written and announced.
  GameManager::SetGameState(GameState::started);
  Build(scene);
  EXPECT_TRUE(log.empty()) << "nothing happens before the tap";
  TapScreen();
  EXPECT_TRUE(hud->StartedGame);
  EXPECT_FALSE(startPanel->ActiveSelf());
  EXPECT_EQ(GameManager::GameState(), GameState::started);
  EXPECT_EQ(hint->ActiveSelf(), scene == 1);
  EXPECT_TRUE(coolDown->onCoolDown) << "the claw cannot be thrown at once";
  ASSERT_GE(log.size(), 2u);
  // The state is announced before the panel is hidden, and 1 is the number of `started`.
  EXPECT_EQ(log[0], "state 1");
  EXPECT_EQ(log[1], "panel hidden");

  lw.Frames(1);
  // The level that introduces the claw change holds its countdown for the claw panel.
  std::vector<std::string> counts(log.begin() + 2, log.end());
  // The first two entries were checked above, so only what follows them is compared. Index 2
  // expects no count at all; the others expect one.
  const std::vector<std::string> expected =
      scene == 2 ? std::vector<std::string>{} : std::vector<std::string>{"count 3"};
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(spawner->isUpgraded, scene != 2);
  TapScreen();
  lw.Frames(2);
  // The second tap lands in a level already in play and must not announce the start again.
  EXPECT_EQ(std::count(log.begin(), log.end(), "state 1"), 1) << "one start per level";
}

INSTANTIATE_TEST_SUITE_P(Scenes, StartOfPlay, testing::Values(1, 2, 3));

}  // namespace
