/*
 * Runs small builds made in memory through real frames and checks what the game keeps globally:
 * the game state and its events, the managers found through Instance(), the objects that outlive a
 * scene load, and which level is played. The static calls answer for the current world, so each
 * test creates its world before using them. Scenes::Load only asks for a load, which takes effect
 * when a frame runs, whereas LoadSceneNow acts at once. The progression tests share a fixture
 * whose first scene waits and then loads the saved level, so any saved or overridden level has to
 * be set before that wait ends.
 */
#include <gtest/gtest.h>

#include "game/core/dont_destroy.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/settings.h"
#include "level_fixture.h"
#include "tests/support/test_world.h"

using engine::SceneObject;
using game::GameManager;
using game::GameState;
using game::LevelManager;
using gametest::BuildScenes;
using gametest::LevelWorld;
using gametest::Roots;

namespace {

// Records every value an event hands it, subscribed exactly while enabled.
class StateListener : public engine::Component {
 public:
  std::vector<GameState> seen;
  // The state read back from GameManager inside the handler. It equals the event's own value only
  // if the write is stored before the event is raised.
  std::vector<GameState> storedWhenRaised;
  int progress = 0;

  // Each pair subscribed here must be unsubscribed with the same object and method in OnDisable,
  // or a disabled listener would go on counting.
  void OnEnable() override {
    game::GameEvents::Current().OnGameStateChange.Subscribe(this, &StateListener::OnState);
    game::GameEvents::Current().OnLevelProgres.Subscribe(this, &StateListener::OnProgress);
  }
  void OnDisable() override {
    game::GameEvents::Current().OnGameStateChange.Unsubscribe(this, &StateListener::OnState);
    game::GameEvents::Current().OnLevelProgres.Unsubscribe(this, &StateListener::OnProgress);
  }
  void OnState(GameState s) {
    seen.push_back(s);
    storedWhenRaised.push_back(GameManager::GameState());
  }
  void OnProgress() { ++progress; }
};

// Scene i holds one GameManager named "GM i" (and scene 0 also a SETTINGS object).
BuildScenes ManagerScenes(int count) {
  BuildScenes b;
  for (int i = 0; i < count; ++i) {
    // The index is captured by value because the scene is built after this loop has ended.
    b.scenes.push_back([i] {
      Roots r;
      r.push_back(SceneObject::CreateDetached("GM " + std::to_string(i)));
      r.back()->Add<GameManager>();
      r.push_back(SceneObject::CreateDetached("Settings " + std::to_string(i)));
      // The speed tells the copies apart: scene 0 carries 1, scene 1 carries 2.
      r.back()->Add<game::SETTINGS>().zombieSpeed = static_cast<float>(i + 1);
      return r;
    });
  }
  return b;
}

TEST(GameStateTest, EveryWriteIsStoredFirstThenAnnouncedEvenWithoutChange) {
  LevelWorld lw;
  auto& listener = lw.world.CreateObject("Listener").Add<StateListener>();
  // The repeated values matter: five writes must give five events, while announcing only changes
  // would give three (started, fail, win).
  const std::vector<GameState> writes = {GameState::started, GameState::started, GameState::fail,
                                         GameState::win, GameState::win};
  for (GameState s : writes) GameManager::SetGameState(s);
  EXPECT_EQ(listener.seen, writes);
  EXPECT_EQ(listener.storedWhenRaised, writes);
}

TEST(GameStateTest, SurvivesALevelLoadUntilTheNextWrite) {
  LevelWorld lw(ManagerScenes(2));
  lw.world.LoadSceneNow(0);
  GameManager::SetGameState(GameState::win);
  engine::Scenes::Load(1);
  // The second scene brings its own GameManager, whose arrival must leave the state at win.
  lw.Frames(2);
  EXPECT_EQ(GameManager::GameState(), GameState::win);
}

// The game state and the level asked for belong to the world: a new one (the next test's, a
// replay's) starts as a launched game does, whatever an earlier world was left at.
TEST(GameStateTest, EachWorldStartsLoadedWithNoLevelAskedFor) {
  {
    LevelWorld lw;
    GameManager::SetGameState(GameState::win);
    LevelManager::SetLevelOverride(6);
  }
  LevelWorld lw;
  EXPECT_EQ(GameManager::GameState(), GameState::loaded);
  EXPECT_EQ(LevelManager::LevelOverride(), 0);
}

// Reads the running world's managers from inside its frames.
class ManagerReader : public engine::Component {
 public:
  // Both fields are filled during a frame, so they show which world the lookups reached there, not
  // which one is current when the test reads them.
  GameManager* manager = nullptr;
  float zombieSpeed = 0;
  void OnFrameUpdate() override {
    manager = GameManager::Instance();
    zombieSpeed = game::SETTINGS::Instance()->zombieSpeed;
  }
};

// Two worlds driven side by side in one process (a replay beside a game, say) share nothing:
// each finds its own managers, in its frames and between them, keeps its own game state and
// asked-for level, and its events reach only its own subscribers.
TEST(WorldState, TwoWorldsSideBySideShareNothing) {
  struct Side {
    LevelWorld lw{ManagerScenes(2)};
    StateListener* listener = nullptr;
    ManagerReader* reader = nullptr;
  };
  Side sides[2];
  const GameState states[2] = {GameState::win, GameState::fail};
  for (int i = 0; i < 2; ++i) {
    // Directs the static calls in this pass to one side's world. The frame loop further down sets
    // no current world itself, so the readers get the right managers only if Frames selects its
    // own.
    engine::CurrentWorld current(sides[i].lw.world);
    sides[i].lw.world.LoadSceneNow(i);
    SceneObject& o = sides[i].lw.world.CreateObject("Listener");
    sides[i].listener = &o.Add<StateListener>();
    sides[i].reader = &o.Add<ManagerReader>();
    EXPECT_EQ(GameManager::GameState(), GameState::loaded) << i;
    EXPECT_EQ(LevelManager::LevelOverride(), 0) << i;
    GameManager::SetGameState(states[i]);
    // Side 0 asks for level 5 and side 1 for level 6, so a shared value would show up as a
    // mismatch on one of them.
    LevelManager::SetLevelOverride(5 + i);
    game::EventManager::Invoke_OnLevelProgres();
  }
  // Frames in turn, each between the other's.
  for (int frame = 0; frame < 3; ++frame)
    for (Side& side : sides) side.lw.Frames(1);
  for (int i = 0; i < 2; ++i) {
    Side& side = sides[i];
    engine::CurrentWorld current(side.lw.world);
    const std::string name = "GM " + std::to_string(i);
    ASSERT_NE(side.reader->manager, nullptr) << i;
    EXPECT_EQ(side.reader->manager->object().name, name);
    EXPECT_EQ(side.reader->zombieSpeed, static_cast<float>(i + 1));
    ASSERT_NE(GameManager::Instance(), nullptr) << i;
    EXPECT_EQ(GameManager::Instance()->object().name, name);
    EXPECT_EQ(GameManager::GameState(), states[i]);
    EXPECT_EQ(LevelManager::LevelOverride(), 5 + i);
    // Exactly one entry: the other side's write, made with a different state, must not have
    // arrived here.
    EXPECT_EQ(side.listener->seen, std::vector<GameState>{states[i]});
    EXPECT_EQ(side.listener->progress, 1);
    // One subscriber per world; a hub shared by both would count two.
    EXPECT_EQ(game::GameEvents::Current().OnGameStateChange.Count(), 1u);
  }
}

TEST(EventHubTest, ASubscriptionLivesExactlyAsLongAsTheComponentIsEnabled) {
  LevelWorld lw;
  game::EventManager::Invoke_OnLevelProgres();  // nobody listens: nothing happens
  SceneObject& o = lw.world.CreateObject("Listener");
  auto& listener = o.Add<StateListener>();
  // Switches the subscription off and on by both routes, the component's own flag and its object's
  // active state. If either route left the old subscription in place, the single event that
  // follows would be counted more than once.
  listener.SetEnabled(false);
  listener.SetEnabled(true);
  o.SetActive(false);
  o.SetActive(true);
  game::EventManager::Invoke_OnLevelProgres();
  EXPECT_EQ(listener.progress, 1);
  o.SetActive(false);
  game::EventManager::Invoke_OnLevelProgres();
  EXPECT_EQ(listener.progress, 1);
  // Neither raising an event without listeners nor the switching may write to the log.
  EXPECT_TRUE(engine::Log::Captured().empty());
}

TEST(SingletonTest, FindsTheNewLevelsManagerAfterALoad) {
  LevelWorld lw(ManagerScenes(2));
  lw.world.LoadSceneNow(0);
  // Reading the manager before the load matters: a result remembered from scene 0 would otherwise
  // have no chance to turn up after it.
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_EQ(GameManager::Instance()->object().name, "GM 0");
  engine::Scenes::Load(1);
  lw.Frames(1);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_EQ(GameManager::Instance()->object().name, "GM 1");
}

TEST(SingletonTest, AnEmptyResultIsSearchedAgainOnTheNextRead) {
  LevelWorld lw;
  // This first read finds nothing, and that empty answer must not be kept for the reads below.
  EXPECT_EQ(GameManager::Instance(), nullptr);
  SceneObject& o = lw.world.CreateObject("Late");
  o.SetActive(false);
  o.Add<GameManager>();
  EXPECT_EQ(GameManager::Instance(), nullptr) << "inactive objects are not found";
  o.SetActive(true);
  EXPECT_EQ(GameManager::Instance(), o.Get<GameManager>());
}

TEST(SettingsTest, SetsTheFrameRateAndEveryCopyStaysButTheFirstIsRead) {
  LevelWorld lw(ManagerScenes(2));
  lw.world.LoadSceneNow(0);
  EXPECT_EQ(engine::Time::TargetFrameRate(), game::SETTINGS::kTargetFrameRate);
  engine::Scenes::Load(1);
  lw.Frames(1);
  EXPECT_NE(lw.world.FindByName("Settings 0"), nullptr);
  EXPECT_NE(lw.world.FindByName("Settings 1"), nullptr);
  // Both copies are present by now; 1 is the speed from scene 0, while the copy from scene 1 holds
  // 2.
  EXPECT_EQ(game::SETTINGS::Instance()->zombieSpeed, 1.f);
  // The plain manager of scene 0 is gone, which proves that the load does remove objects that are
  // not kept.
  EXPECT_EQ(lw.world.FindByName("GM 0"), nullptr);
}

TEST(SettingsTest, DontDestroyKeepsItsWholeTree) {
  LevelWorld lw;
  lw.world.LoadSceneNow(0);
  SceneObject& root = lw.world.CreateObject("Root");
  // Only the child carries the component, yet the root above it has to survive.
  lw.world.CreateObject("Marked", &root.transform()).Add<game::DontDestroy>();
  engine::Scenes::Load(1);
  lw.Frames(1);
  EXPECT_NE(lw.world.FindByName("Root"), nullptr);
}

// ---- Level progression ----------------------------------------------------------------------

// Scene 0 is the loading scene with the level manager; the others are empty levels.
BuildScenes LoadingBuild(int sceneCount, float wait = 3.f) {
  BuildScenes b = BuildScenes::Empty(sceneCount);
  // Replaces the empty first scene; the wait is captured by value because the scene is built after
  // this function returns.
  b.scenes[0] = [wait] {
    Roots r;
    r.push_back(SceneObject::CreateDetached("LevelManager"));
    r.back()->Add<LevelManager>().loadingWaitTime = wait;
    return r;
  };
  return b;
}

class LevelFlow : public testing::Test {
 protected:
  // Eleven scenes give the loading scene at index 0 and levels 1 to 10.
  explicit LevelFlow(int sceneCount = 11) : lw(LoadingBuild(sceneCount)) {}
  void TearDown() override { LevelManager::SetLevelOverride(0); }
  // Starts the run in the loading scene and waits for the saved level to load.
  LevelManager& Boot() {
    lw.world.LoadSceneNow(0);
    // Slightly longer than the default wait of 3 seconds, so the level is loaded on return. The
    // manager handed back outlives later loads, and tests go on using the reference.
    lw.Run(3.2f);
    return *LevelManager::Instance();
  }
  // The fallback of -1 tells a level that was never stored from any level a build can have.
  int Stored() const { return engine::SaveStore::Current().GetInt(LevelManager::kLevelKey, -1); }
  LevelWorld lw;
};

TEST_F(LevelFlow, FirstRunLoadsLevelOneAfterTheWait) {
  lw.world.LoadSceneNow(0);
  // The two runs straddle the 3 second wait: 2.9 is still before it, 3.2 in total is past it.
  lw.Run(2.9f);
  EXPECT_EQ(engine::Scenes::ActiveIndex(), 0);
  lw.Run(0.3f);
  EXPECT_EQ(engine::Scenes::ActiveIndex(), 1);
  EXPECT_EQ(LevelManager::Instance()->level(), 1);
  EXPECT_EQ(Stored(), -1) << "nothing is stored until a level is won";
}

struct NextCase {
  int saved;
  int expectScene;  // level played after the next-level step, and stored
};

class NextLevel : public LevelFlow, public testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, WinningAdvancesAndWrapsAfterTheLastScene) {
  engine::SaveStore::Current().SetInt(LevelManager::kLevelKey, GetParam().saved);
  LevelManager& lm = Boot();
  // Stops here if the saved level was not loaded, since the step to the next one would start from
  // the wrong place.
  ASSERT_EQ(engine::Scenes::ActiveIndex(), GetParam().saved);
  lm.LoadNextLevel();
  EXPECT_EQ(Stored(), GetParam().expectScene) << "stored before the load happens";
  lw.Frames(1);
  EXPECT_EQ(engine::Scenes::ActiveIndex(), GetParam().expectScene);
  EXPECT_EQ(lm.level(), GetParam().expectScene);
}

// From 9 the step still reaches the last scene, 10. From 10 there is no scene 11, so play returns
// to 1, not to 0, which is the loading scene.
INSTANTIATE_TEST_SUITE_P(Build0To10, NextLevel,
                         testing::Values(NextCase{1, 2}, NextCase{9, 10}, NextCase{10, 1}));

TEST_F(LevelFlow, RestartReplaysWithoutStoring) {
  engine::SaveStore::Current().SetInt(LevelManager::kLevelKey, 4);
  LevelManager& lm = Boot();
  lm.LoadCurrentLevel();
  lw.Frames(1);
  EXPECT_EQ(engine::Scenes::ActiveIndex(), 4);
  EXPECT_EQ(Stored(), 4);
}

// A level is left with a panel open (the upgrade panel slows the game to 0.01, the claw panel
// stops it): whichever way the next one is loaded, it plays at full speed.
TEST_F(LevelFlow, EveryLevelStartsAtFullSpeed) {
  for (bool next : {false, true}) {
    LevelManager& lm = Boot();
    for (float slowed : {0.01f, 0.f}) {
      // Set again before each load because the previous one put it back to 1. With 0 the game
      // clock stands still, and the load must go through all the same.
      engine::Time::SetScale(slowed);
      if (next) {
        lm.LoadNextLevel();
      } else {
        lm.LoadCurrentLevel();
      }
      lw.Frames(1);
      EXPECT_FLOAT_EQ(engine::Time::Scale(), 1) << slowed << (next ? " next" : " restart");
    }
  }
  engine::Time::SetScale(1);
}

TEST_F(LevelFlow, ASecondLevelManagerRemovesItsObjectAndLoadsNothing) {
  LevelManager& first = Boot();
  SceneObject& dup = lw.world.CreateObject("Second");
  // With no wait, a second manager that did start loading would do so within the two frames below.
  dup.Add<LevelManager>().loadingWaitTime = 0;
  lw.Frames(2);
  EXPECT_EQ(lw.world.FindByName("Second"), nullptr);
  EXPECT_EQ(LevelManager::Instance(), &first);
  EXPECT_EQ(engine::Scenes::ActiveIndex(), 1);
}

struct StoredCase {
  int stored;
  int played;
  // Number of log lines expected about the level: one when the stored number had to be moved into
  // range, otherwise none.
  int warnings;
};

class StoredLevel : public LevelFlow, public testing::WithParamInterface<StoredCase> {};

// A stored number that names no level scene would load the loading scene or nothing at all.
TEST_P(StoredLevel, PlaysTheNearestLevelOfTheBuild) {
  engine::SaveStore::Current().SetInt(LevelManager::kLevelKey, GetParam().stored);
  LevelManager& lm = Boot();
  EXPECT_EQ(engine::Scenes::ActiveIndex(), GetParam().played);
  EXPECT_EQ(lm.level(), GetParam().played);
  EXPECT_EQ(lw.LogLines("warning: Level "), GetParam().warnings);
}

// With levels 1 to 10, both 0 and -3 become 1 and 99 becomes 10, each with a warning; 7 is played
// as it is.
INSTANTIATE_TEST_SUITE_P(Stored, StoredLevel,
                         testing::Values(StoredCase{0, 1, 1}, StoredCase{-3, 1, 1},
                                         StoredCase{7, 7, 0}, StoredCase{99, 10, 1}));

TEST_F(LevelFlow, TheCommandLineLevelIsPlayedButNotStored) {
  engine::SaveStore::Current().SetInt(LevelManager::kLevelKey, 2);
  // Has to come before Boot, which picks the level. The stored 2 differs from 6, so the checks
  // show both that the override wins and that it leaves the save alone.
  LevelManager::SetLevelOverride(6);
  LevelManager& lm = Boot();
  EXPECT_EQ(engine::Scenes::ActiveIndex(), 6);
  EXPECT_EQ(lm.level(), 6);
  EXPECT_EQ(Stored(), 2);
}

}  // namespace
