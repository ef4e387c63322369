/*
 * Plays waves in a level assembled in code and checks what the spawner announces, lists and tracks
 * as the test steps time forward. The usual path is: Build fills a wave table and a pool,
 * CountAndSpawnNextWave counts down and spawns, and removing the wave's zombies raises the cleared
 * event. With the screens added, that event starts a transition which leads to the next countdown
 * or to the win. The tests follow this through the text lines of a listener and the scales of the
 * display objects. Build has to run before the spawner is used, and Screens after Build. The event
 * hub, the game state and the tracking record are reached through static calls rather than through
 * the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ui_text.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/settings.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"
#include "game/waves/update_wave_count_text.h"
#include "game/waves/wave_transition.h"
#include "level_fixture.h"

using engine::SceneObject;
using engine::TemplateRef;
using game::EnemyStateMachine;
using game::SpawnManager;
using game::WaveEnemyAction;
using gametest::LevelWorld;

namespace {

// What the spawner announced, in order, with the number of listed zombies at each moment.
class WaveLog : public engine::Component {
 public:
  std::vector<std::string> lines;
  void OnEnable() override {
    game::GameEvents::Current().OnCountDown.Subscribe(this, &WaveLog::Count);
    game::GameEvents::Current().OnWaveSpawned.Subscribe(this, &WaveLog::Spawned);
    game::GameEvents::Current().OnWaveCleared.Subscribe(this, &WaveLog::Cleared);
  }
  void OnDisable() override {
    game::GameEvents::Current().OnCountDown.Unsubscribe(this, &WaveLog::Count);
    game::GameEvents::Current().OnWaveSpawned.Unsubscribe(this, &WaveLog::Spawned);
    game::GameEvents::Current().OnWaveCleared.Unsubscribe(this, &WaveLog::Cleared);
  }
  void Count(float v) {
    std::ostringstream s;
    // A stream prints the shortest form, "3" or "0.5", which the expected lines rely on;
    // std::to_string would give "3.000000".
    s << "count " << v;
    lines.push_back(s.str());
  }
  void Spawned(int i) {
    // The size is read while the event is being raised, so "with 0" proves that the announcement
    // came before the first zombie was listed.
    lines.push_back("spawned " + std::to_string(i) + " with " +
                    std::to_string(SpawnManager::Instance()->WaveEnemies().size()));
  }
  void Cleared() { lines.push_back("cleared"); }
};

// A level made in code: a spawner with its pool and table, spawn points, the tuning values and
// a listener. Zombie templates carry the enemy controller and state machine the spawner needs.
class WaveLevel : public testing::Test {
 protected:
  // `scene` is the build index the level plays in (1 and 2 are the onboarding levels).
  void Build(std::vector<std::vector<std::pair<std::string, int>>> waves, int scene = 3,
             float countdown = 3, int spawnPoints = 2) {
    lw.world.LoadSceneNow(scene);
    lw.world.CreateObject("Settings").Add<game::SETTINGS>();
    // The listener is in place before the managers are switched on, so it hears the spawner from
    // its first announcement.
    log = &lw.world.CreateObject("Log").Add<WaveLog>();
    for (auto& wave : waves) {
      game::WaveInfo info;
      // All waves of a level get the same countdown here.
      info.spawnDuration = countdown;
      for (auto& [name, count] : wave) info.Wave.push_back({Zombie(name), count});
      // The table has one level entry whatever the scene index, since EntryForLevel wraps round to
      // it: level 3 with one entry uses entry 0.
      table.Levels.resize(1);
      table.Levels[0].Waves.push_back(info);
    }
    SceneObject& managers = lw.world.CreateObject("Managers");
    // The managers stay inactive until their fields are filled, so that what they do on becoming
    // active finds the table, the templates and the spawn points in place.
    managers.SetActive(false);
    pool = &managers.Add<game::PoolManager>();
    // This is fewer than the three Runners one test asks for, so that wave needs more copies of a
    // template than this count.
    pool->spawnCount = 2;
    // The wave loop above has filled zombies through Zombie(), so this must come after it. A
    // template named in several waves enters the pool list once.
    for (auto& [name, t] : zombies) pool->ObjectsToPool.push_back(t);
    spawner = &managers.Add<SpawnManager>();
    spawner->LevelEnemyInfo = &table;
    spawner->randomnessRadius = 1.5f;
    holder = &lw.world.CreateObject("SpawnPoints");
    for (int i = 0; i < spawnPoints; ++i) {
      // The points lie at x = 10, 20 and so on, further apart than two discs of radius 1.5 reach,
      // so the areas around them do not overlap.
      lw.world.CreateObject("Point " + std::to_string(i), &holder->transform())
          .transform()
          .SetPosition(engine::Vec3(10.f * (i + 1), 0, 0));
    }
    landmark = &lw.world.CreateObject("Landmark");
    spawner->SpawnPointHolder = holder;
    spawner->EnemyTargetStructure = landmark;
    managers.SetActive(true);
  }
  // Finds a template by name or makes it. Equal names give the same template, so waves can share
  // one. A name first used after Build is not in the pool's list.
  TemplateRef Zombie(const std::string& name) {
    for (auto& [n, t] : zombies)
      if (n == name) return t;
    // The template is built detached from the world, and owned keeps it alive because a
    // TemplateRef holds only a plain pointer to its root.
    owned.push_back(SceneObject::CreateDetached(name));
    SceneObject& root = *owned.back();
    auto& controller = root.Add<game::EnemyController>();
    root.Add<EnemyStateMachine>().controller = &controller;
    zombies.emplace_back(name, TemplateRef{&root, "templates/" + name + ".json"});
    return zombies.back().second;
  }
  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    // An entry whose zombie is gone becomes "dead" instead of being dropped, so the names keep the
    // length and order of the spawner's list.
    for (auto& z : spawner->WaveEnemies()) names.push_back(z ? z->object().name : "dead");
    return names;
  }
  int TrackedActions(const std::string& action) const {
    int n = 0;
    // Wave events are recorded with four texts, the action last, as in "Level :3", "Wave :1", "",
    // "Completed". Calls of another length are passed over before the fourth text is read.
    for (auto& c : engine::Tracking::Recorded())
      if (c.texts.size() == 4 && c.texts[3] == action) ++n;
    return n;
  }

  LevelWorld lw;
  game::LevelEnemies table;
  std::vector<std::unique_ptr<SceneObject>> owned;
  std::vector<std::pair<std::string, TemplateRef>> zombies;
  // These pointers are null until Build has run, and they point at objects that live in the world.
  game::PoolManager* pool = nullptr;
  SpawnManager* spawner = nullptr;
  SceneObject* holder = nullptr;
  SceneObject* landmark = nullptr;
  WaveLog* log = nullptr;
};

// The level counts from 1 while the expected entry is an index from 0.
struct EntryCase {
  int level;
  int entries;
  size_t expected;
};

class EntryChoice : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryChoice, LevelsPastTheTableReuseItFromTheStart) {
  game::LevelEnemies table;
  table.Levels.resize(static_cast<size_t>(GetParam().entries));
  // Comparing addresses checks that the table hands out its own entry and not an equal one.
  EXPECT_EQ(table.EntryForLevel(GetParam().level), &table.Levels[GetParam().expected]);
}

// The expected index is (level - 1) % entries: level 7 of 3 entries gives 6 % 3 = 0, and level 3
// gives 2 % 3 = 2.
INSTANTIATE_TEST_SUITE_P(Table, EntryChoice,
                         testing::Values(EntryCase{1, 3, 0}, EntryCase{3, 3, 2}, EntryCase{7, 3, 0},
                                         EntryCase{6, 5, 0}, EntryCase{2, 1, 0}));

// Every number of a countdown is on screen for a second: a countdown of 3 lasts 3 seconds.
TEST_F(WaveLevel, ACountdownOfThreeShowsEachNumberForASecondAndSpawnsWithTheZero) {
  // The outer braces hold the waves, and each wave holds pairs of a template name and a count.
  Build({{{"Zombie", 1}}});
  spawner->CountAndSpawnNextWave();
  // The first number is announced inside the call, before any time has passed.
  EXPECT_EQ(log->lines, (std::vector<std::string>{"count 3"}));
  lw.Run(1.0f);
  EXPECT_EQ(log->lines.back(), "count 2");
  lw.Run(1.0f);
  EXPECT_EQ(log->lines.back(), "count 1");
  // This stops at 2.9 seconds, just short of the last step. The remaining 0.1 brings the zero and
  // the spawn together.
  lw.Run(0.9f);
  EXPECT_EQ(spawner->currentWaveIndex, 0);
  lw.Run(0.1f);
  EXPECT_EQ(log->lines, (std::vector<std::string>{"count 3", "count 2", "count 1", "count 0",
                                                  "spawned 0 with 0"}))
      << "the wave is announced before its first zombie exists";
  EXPECT_EQ(spawner->WaveEnemies().size(), 1u);
  EXPECT_EQ(spawner->currentWaveIndex, 1);
}

struct DurationCase {
  float duration;
  // The lines expected as soon as the call returns, before a frame has run.
  std::vector<std::string> atOnce;
};

// WaveLevel already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Durations : public WaveLevel, public testing::WithParamInterface<DurationCase> {};

TEST_P(Durations, ShortAndFractionalCountdownsSpawnAtOnceOrBelowZero) {
  Build({{{"Zombie", 1}}}, 3, GetParam().duration);
  spawner->CountAndSpawnNextWave();
  EXPECT_EQ(log->lines, GetParam().atOnce);
  // Long enough for 0.5 to step down to -0.5 and spawn. For 0 and -2, which spawn inside the call,
  // it gives a wrong second spawn time to show up.
  lw.Run(1.1f);
  EXPECT_EQ(spawner->currentWaveIndex, 1) << "spawned exactly once";
  EXPECT_EQ(log->lines.back(), "spawned 0 with 0");
}

INSTANTIATE_TEST_SUITE_P(Values, Durations,
                         testing::Values(DurationCase{0, {"count 0", "spawned 0 with 0"}},
                                         DurationCase{-2, {"count -2", "spawned 0 with 0"}},
                                         // -0.5 a second later spawns the wave.
                                         DurationCase{0.5f, {"count 0.5"}}));

TEST_F(WaveLevel, OneZombiePerEndOfFrameInEntryOrderAroundTheSpawnPoints) {
  Build({{{"Runner", 3}, {"Brute", 2}}}, 3, 0);
  spawner->CountAndSpawnNextWave();
  EXPECT_EQ(spawner->WaveEnemies().size(), 1u) << "the first one comes inside the call";
  // With the first of five zombies already out, four more frames complete the wave.
  for (size_t expected = 2; expected <= 5; ++expected) {
    lw.Frames(1);
    EXPECT_EQ(spawner->WaveEnemies().size(), expected);
  }
  // Three frames more than needed would reveal a spawn beyond the wave's five.
  lw.Frames(3);
  EXPECT_EQ(ListedNames(),
            (std::vector<std::string>{"Runner", "Runner", "Runner", "Brute", "Brute"}));
  for (auto& z : spawner->WaveEnemies()) {
    EXPECT_TRUE(z->object().ActiveInHierarchy());
    EXPECT_EQ(z->controller->target.Get(), landmark);
  }
  // The start is tracked once for the wave, not once for each of its five zombies.
  EXPECT_EQ(TrackedActions("Started"), 1);
}

TEST_F(WaveLevel, AZombieIsPlacedInsideTheDiscAroundItsSpawnPoint) {
  // With a single spawn point the random choice is fixed, so the offset can be measured from child
  // 0.
  Build({{{"Zombie", 1}}}, 3, 0, 1);
  // Taken before the spawn, while the copy is still a child of the pool; the check below shows
  // that the pool hands out this same object instead of making a new one.
  SceneObject* parkedFirst = &pool->transform().Child(0).object();
  spawner->SpawnAnEnemy(zombies[0].second, spawner->GetRandomPoint());
  ASSERT_EQ(ListedNames().size(), 1u);
  EXPECT_EQ(&spawner->WaveEnemies()[0]->object(), parkedFirst);
  // The walking zombie leaves its spawn point's hierarchy but keeps where it was put.
  engine::Vec3 offset =
      parkedFirst->transform().Position() - holder->transform().Child(0).Position();
  EXPECT_NEAR(offset.y, 0, 1e-4f);
  // The disc lies flat, so the distance uses x and z only and the height is checked apart. The
  // small margin allows for float rounding.
  EXPECT_LE(glm::length(engine::Vec2(offset.x, offset.z)), spawner->randomnessRadius + 1e-4f);
}

class OnboardingGate : public WaveLevel, public testing::WithParamInterface<int> {};

TEST_P(OnboardingGate, HoldsTheCountOnlyInTheFirstTwoLevels) {
  int scene = GetParam();
  Build({{{"Zombie", 1}}}, scene);
  spawner->isUpgraded = false;
  spawner->CountAndSpawnNextWave();
  lw.Frames(3);
  bool held = scene == 1 || scene == 2;
  // Three frames are far less than a second, so an unheld level has logged only its first number
  // by now.
  EXPECT_EQ(log->lines.empty(), held);
  spawner->isUpgraded = true;
  // The held call goes on by itself within a frame of the flag being set; the test does not call
  // the spawner again.
  lw.Frames(1);
  EXPECT_EQ(log->lines.front(), "count 3");
}

INSTANTIATE_TEST_SUITE_P(Scenes, OnboardingGate, testing::Values(1, 2, 3));

TEST_F(WaveLevel, ANewCountdownReplacesTheRunningOne) {
  Build({{{"Zombie", 1}}, {{"Zombie", 1}}});
  spawner->CountAndSpawnNextWave();
  lw.Run(1.5f);
  spawner->CountAndSpawnNextWave();
  // The restart at 1.5 seconds counts 3, 2, 1, 0 at 1.5, 2.5, 3.5 and 4.5, and the run ends at
  // 4.7. Had the old countdown lived on, it would have added its own "count 1" at 2.0.
  lw.Run(3.2f);
  EXPECT_EQ(log->lines, (std::vector<std::string>{"count 3", "count 2", "count 3", "count 2",
                                                  "count 1", "count 0", "spawned 0 with 0"}));
}

TEST_F(WaveLevel, TheLastRemovalClearsTheWaveOnceAndReportsIt) {
  Build({{{"Zombie", 2}}}, 3, 0);
  spawner->CountAndSpawnNextWave();
  lw.Frames(2);
  // This is a copy, so both entries can still be named after the spawner's own list has shrunk.
  auto listed = spawner->WaveEnemies();
  ASSERT_EQ(listed.size(), 2u);
  spawner->UpdateWaveEnemies(listed[0], WaveEnemyAction::remove);
  // Removing a zombie that has already left must change nothing; counted twice, it would clear the
  // wave while the other is still listed.
  spawner->UpdateWaveEnemies(listed[0], WaveEnemyAction::remove);
  EXPECT_EQ(log->lines.back(), "spawned 0 with 0");
  spawner->UpdateWaveEnemies(listed[1], WaveEnemyAction::remove);
  spawner->UpdateWaveEnemies(listed[1], WaveEnemyAction::remove);
  EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "cleared"), 1);
  ASSERT_EQ(TrackedActions("Completed"), 1);
  const engine::TrackedCall& completed = engine::Tracking::Recorded().back();
  // The wave that the spawn event numbers 0 is tracked as wave 1.
  EXPECT_EQ(completed.texts, (std::vector<std::string>{"Level :3", "Wave :1", "", "Completed"}));
}

// A zombie of the wave can leave the list (killed at once next to the landmark) before the rest
// of its wave has come out; the wave is not cleared until all of it has spawned and is gone.
TEST_F(WaveLevel, AWaveStillSpawningIsNotCleared) {
  Build({{{"Zombie", 3}}, {{"Zombie", 1}}}, 3, 0);
  spawner->CountAndSpawnNextWave();
  // Each round removes the only listed zombie, so the list runs empty three times. After the first
  // two rounds zombies are still due, and only the third may clear the wave.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(spawner->WaveEnemies().size(), 1u);
    spawner->UpdateWaveEnemies(spawner->WaveEnemies()[0], WaveEnemyAction::remove);
    // Only when the last one has spawned and gone is the wave cleared.
    EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "cleared"), i == 2 ? 1 : 0) << i;
    lw.Frames(1);
  }
  EXPECT_EQ(TrackedActions("Completed"), 1);
  // The extra frames check that the end of the spawning does not report the wave a second time.
  lw.Frames(3);
  EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "cleared"), 1);
}

// A wave the pool could not fill at all still ends once its spawning is over.
TEST_F(WaveLevel, AWaveWhoseZombiesAllFailedToSpawnIsClearedAfterItsSpawning) {
  Build({{{"Zombie", 2}}}, 3, 0);
  // Emptied after Build, so the wave table still asks for a template that the pool no longer
  // offers.
  pool->ObjectsToPool.clear();
  spawner->CountAndSpawnNextWave();
  // The second spawn attempt is still to come, so the empty list does not count as a cleared wave
  // yet.
  EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "cleared"), 0);
  lw.Frames(3);
  EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "cleared"), 1);
}

TEST_F(WaveLevel, TheWaveIndexRunsToTheLevelsWaveCountAndThenRewinds) {
  Build({{{"Zombie", 3}, {"Brute", 2}}, {{"Zombie", 4}}}, 3, 0);
  // The total is taken over all waves: 3 + 2 + 4 = 9.
  EXPECT_EQ(spawner->LevelProgressAmount(), 9);
  EXPECT_EQ(spawner->GetLevelWaveCount(), 2);
  spawner->CountAndSpawnNextWave();
  EXPECT_FALSE(spawner->CheckWavesCompleted());
  // A countdown of 0 announces the second wave inside the call, so the index reaches 2 even though
  // the first wave is still spawning.
  spawner->CountAndSpawnNextWave();
  EXPECT_EQ(spawner->LevelProgressAmount(), 9) << "independent of the waves played";
  // A true answer also rewinds the index to 0, which is why the same question asked again gives
  // false. Callers can rely on the true only once.
  EXPECT_TRUE(spawner->CheckWavesCompleted());
  EXPECT_EQ(spawner->currentWaveIndex, 0);
  EXPECT_FALSE(spawner->CheckWavesCompleted());
}

TEST_F(WaveLevel, ASpawnThePoolCannotServeIsSkippedWithADebugLine) {
  Build({{{"Zombie", 1}}}, 3, 0);
  // Registered after Build copied the templates into the pool, so the pool does not know it.
  TemplateRef stranger = Zombie("Stranger");
  spawner->SpawnAnEnemy(stranger, spawner->GetRandomPoint());
  EXPECT_TRUE(spawner->WaveEnemies().empty());
  EXPECT_TRUE(engine::Log::Contains("Stranger does not exist in "));
  EXPECT_TRUE(engine::Log::Contains("Spawn skipped"));
}

TEST_F(WaveLevel, ContentChecksNameTheWaveTableAndTheUnpooledTemplate) {
  Build({{{"Zombie", 1}}, {{"Zombie", 1}, {"Unpooled", 2}}});
  TemplateRef unpooled = zombies.back().second;
  // "Unpooled" is the last name Build meets and so the last in the pool's list; the assertion
  // after this confirms that the right one was taken out.
  pool->ObjectsToPool.pop_back();
  ASSERT_EQ(unpooled.root->name, "Unpooled");
  engine::FieldProblems problems;
  spawner->Validate(problems);
  ASSERT_EQ(problems.size(), 1u);
  // The path counts from 0: the second wave of the first level, and its second entry.
  EXPECT_EQ(problems[0].field, "LevelEnemyInfo/Levels/0/Waves/1/Wave/1/enemyPrefab");

  game::LevelEnemies empty;
  problems.clear();
  empty.Validate(problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, "Levels");
}

// ---- The wave transition and the countdown display -----------------------------------------

// Counts the win panel's openings.
struct WinCounter : engine::Component {
  // Win writes through this pointer, so it must be set before the panel event is raised.
  // StartFirstWave sets it right after adding the component.
  int* count = nullptr;
  void OnEnable() override {
    game::GameEvents::Current().OnChangeWinPanelCondition.Subscribe(this, &WinCounter::Win);
  }
  void OnDisable() override {
    game::GameEvents::Current().OnChangeWinPanelCondition.Unsubscribe(this, &WinCounter::Win);
  }
  void Win(bool open) { *count += open ? 1 : 0; }
};

class WaveScreens : public WaveLevel {
 protected:
  void Screens() {
    SceneObject& ui = lw.world.CreateObject("CountDown");
    // Both screens start at scale 0, which is hidden, so any scale above it later comes from the
    // display or the transition itself.
    ui.transform().SetLocalScale(engine::Vec3(0));
    display = &ui.Add<game::UpdateWaveCountText>();
    display->countTimeText = &lw.world.CreateObject("Count", &ui.transform()).Add<engine::UIText>();
    display->waveIndexText = &lw.world.CreateObject("Wave", &ui.transform()).Add<engine::UIText>();
    SceneObject& cleared = lw.world.CreateObject("Cleared");
    cleared.transform().SetLocalScale(engine::Vec3(0));
    transition = &cleared.Add<game::WaveTransition>();
    // Even laid end to end the three times make 0.9 seconds, so a run of one second outlasts a
    // transition.
    transition->appearTime = 0.5f;
    transition->openTime = 0.2f;
    transition->closeTime = 0.2f;
    // After this frame the wave text is already filled: it reads "1/3" in a level of three waves
    // before any countdown.
    lw.Frames(1);
  }
  // Goes through the spawner's own removal, since that is what raises the cleared event and so
  // starts the transition.
  void ClearWave() {
    for (auto z : spawner->WaveEnemies()) {
      if (z) spawner->UpdateWaveEnemies(z, WaveEnemyAction::remove);
    }
  }
  // The level in play and its first wave out, with the win panel's openings counted in winPanels.
  void StartFirstWave() {
    lw.world.CreateObject("Win").Add<WinCounter>().count = &winPanels;
    // The level has to be in play for its last cleared wave to count as a win; in the fail state
    // it does not.
    game::GameManager::SetGameState(game::GameState::started);
    spawner->CountAndSpawnNextWave();
    lw.Frames(1);
  }
  std::string WaveText() const { return display->waveIndexText->Text(); }
  float Scale(const engine::Component& c) const { return c.transform().LocalScale().x; }

  game::UpdateWaveCountText* display = nullptr;
  game::WaveTransition* transition = nullptr;
  int winPanels = 0;
};

// The wave text is seen only while its display counts down: it names the wave that is coming.
TEST_F(WaveScreens, TheWaveTextNamesTheWaveCountedDownTo) {
  Build({{{"Zombie", 1}}, {{"Zombie", 1}}, {{"Zombie", 1}}}, 3, 2);
  Screens();
  // The text before any countdown is kept too, which is why "1/3" appears twice in the expected
  // list.
  std::vector<std::string> seen = {WaveText()};
  spawner->CountAndSpawnNextWave();
  for (int wave = 0; wave < 3; ++wave) {
    lw.Run(0.5f);
    ASSERT_FLOAT_EQ(Scale(*display), 1);
    seen.push_back(WaveText());
    // This reaches 2.1 seconds of a countdown of 2, just past the zero. The spawner's index has
    // moved on by then, but the text must not follow it yet.
    lw.Run(1.6f);
    EXPECT_EQ(display->countTimeText->Text(), "0");
    EXPECT_EQ(WaveText(), seen.back()) << "the same wave as it pops out";
    ClearWave();
    lw.Run(1.0f);  // the transition, then the next countdown starts
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1/3", "1/3", "2/3", "3/3"}));
}

TEST_F(WaveScreens, TheDisplayPopsInWithTheFirstValueAndOutWithTheZero) {
  Build({{{"Zombie", 1}}}, 3, 2);
  Screens();
  // Without its two texts the display must still pop in and out, so the scaling cannot depend on
  // them.
  display->countTimeText = nullptr;
  display->waveIndexText = nullptr;
  spawner->CountAndSpawnNextWave();
  lw.Run(0.5f);
  EXPECT_FLOAT_EQ(Scale(*display), 1);
  lw.Run(2.0f);
  EXPECT_FLOAT_EQ(Scale(*display), 0);
}

TEST_F(WaveScreens, ACountdownFromZeroLeavesTheDisplayShown) {
  Build({{{"Zombie", 1}}}, 3, 0);
  Screens();
  // Here the first value is also the zero, so the reason to show and the reason to hide arrive
  // together, and showing wins.
  spawner->CountAndSpawnNextWave();
  lw.Run(0.5f);
  EXPECT_FLOAT_EQ(Scale(*display), 1);
  EXPECT_EQ(display->countTimeText->Text(), "0");
}

TEST_F(WaveScreens, AClearedWaveLeadsToTheNextCountdownAndTheLastToOneWin) {
  Build({{{"Zombie", 1}}, {{"Zombie", 1}}}, 3, 0);
  Screens();
  StartFirstWave();
  ClearWave();
  // Lands inside the transition. The next run ends at 1.05 seconds, after it has closed and the
  // second wave, with its countdown of 0, has come.
  lw.Run(0.45f);
  EXPECT_GT(Scale(*transition), 0.5f) << "shown while the transition plays";
  lw.Run(0.6f);
  EXPECT_EQ(spawner->currentWaveIndex, 2) << "the second wave came after the transition";
  lw.Frames(1);
  ClearWave();
  lw.Run(1.0f);
  EXPECT_EQ(game::GameManager::GameState(), game::GameState::win);
  EXPECT_EQ(winPanels, 1);
  // The check that found the waves completed has also rewound the index.
  EXPECT_EQ(spawner->currentWaveIndex, 0);
  EXPECT_FLOAT_EQ(Scale(*transition), 0);
}

// A second clear while a transition plays (the old spawner let that happen) starts no second
// transition: it would start its own countdown and, a wave early, win the level.
TEST_F(WaveScreens, OneTransitionAtATime) {
  Build({{{"Zombie", 1}}, {{"Zombie", 1}}, {{"Zombie", 1}}}, 3, 0);
  Screens();
  StartFirstWave();
  ClearWave();
  lw.Run(0.3f);
  // Called directly to stand for a second cleared event 0.3 seconds into the running transition.
  transition->HandleWaveClear();
  // A second transition would have finished well within this time and taken the index to 3. The
  // third wave is in the table so that this would show.
  lw.Run(2.0f);
  EXPECT_EQ(spawner->currentWaveIndex, 2) << "one countdown after the first wave";
  EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "spawned 1 with 0"), 1);
  EXPECT_EQ(game::GameManager::GameState(), game::GameState::started);
  EXPECT_EQ(winPanels, 0);
  // The game state is static and not part of this fixture's world, so it is put back by hand for
  // later tests.
  game::GameManager::SetGameState(game::GameState::loaded);
}

// Once the landmark has fallen the waves play on, but their end does not win the level.
TEST_F(WaveScreens, ALostLevelStaysLostWhenItsLastWaveIsCleared) {
  Build({{{"Zombie", 1}}, {{"Zombie", 1}}}, 3, 0);
  Screens();
  StartFirstWave();
  // The loss comes before the first wave is cleared, so both transitions of this test run in a
  // lost level.
  game::GameManager::SetGameState(game::GameState::fail);
  ClearWave();
  lw.Run(1.5f);
  EXPECT_EQ(spawner->currentWaveIndex, 2) << "the waves go on after the loss";
  lw.Frames(1);
  ClearWave();
  lw.Run(1.5f);
  EXPECT_EQ(game::GameManager::GameState(), game::GameState::fail);
  EXPECT_EQ(winPanels, 0);
  game::GameManager::SetGameState(game::GameState::loaded);
}

// The lose panel's title sits where the banner and the countdown show: once the landmark has
// fallen, a cleared wave and the next countdown go on unseen, and a countdown already showing
// goes away.
TEST_F(WaveScreens, NoBannerNorCountdownShowsOnceTheLevelIsLost) {
  Build({{{"Zombie", 1}}, {{"Zombie", 1}}, {{"Zombie", 1}}}, 3, 2);
  Screens();
  game::GameManager::SetGameState(game::GameState::started);
  spawner->CountAndSpawnNextWave();
  lw.Run(0.5f);
  ASSERT_FLOAT_EQ(Scale(*display), 1) << "the first countdown shows";
  game::GameManager::SetGameState(game::GameState::fail);
  lw.Run(0.5f);
  EXPECT_FLOAT_EQ(Scale(*display), 0) << "the loss takes the countdown away";
  // This brings the countdown to 3 seconds, past its zero at 2, so there is a wave to clear
  // although nothing was shown.
  lw.Run(2.0f);
  ClearWave();
  float most = 0;
  // Taking the largest scale over every frame catches a brief flash that a check at the end would
  // miss. The frames have to cover the transition and the next countdown of 2, which the index
  // check below confirms.
  for (int i = 0; i < 240; ++i) {
    lw.Frames(1);
    most = std::max({most, Scale(*transition), Scale(*display)});
  }
  EXPECT_FLOAT_EQ(most, 0) << "neither the banner nor the next countdown shows";
  EXPECT_EQ(spawner->currentWaveIndex, 2) << "the waves still go on";
  game::GameManager::SetGameState(game::GameState::loaded);
}

}  // namespace

namespace {

// Counts that each fit an int but whose sum does not: the level's zombie count is refused at
// load time, at the entry that passes the bound, instead of overflowing in play.
TEST(WaveTable, ALevelsZombiesInAllAreBounded) {
  game::LevelEnemies table;
  table.Levels.resize(2);
  for (game::LevelWaves& level : table.Levels) level.Waves.resize(2);
  // Two entries of 2000000000 make 4000000000, beyond the 2147483647 a 32-bit int can hold, so
  // adding them up plainly would overflow.
  for (game::WaveInfo& wave : table.Levels[0].Waves)
    wave.Wave = {{{}, 2000000000}, {{}, 2000000000}};
  // Exactly the bound is accepted, and the second level is counted from zero rather than on top of
  // the first.
  table.Levels[1].Waves[0].Wave = {{{}, game::LevelEnemies::kMaxZombiesPerLevel}};
  engine::FieldProblems problems;
  table.Validate(problems);
  std::vector<std::string> counts;
  // The entries have empty template references, which may be reported as well, so only the
  // problems about counts are compared.
  for (const engine::FieldProblem& p : problems)
    if (p.field.ends_with("countInWave")) counts.push_back(p.field + ": " + p.reason);
  // One report per level: the first entry already passes the bound, and the three after it add no
  // more.
  EXPECT_EQ(counts, std::vector<std::string>{"Levels/0/Waves/0/Wave/0/countInWave: the level's "
                                             "waves hold more than 100000 zombies in all"});
}

}  // namespace
