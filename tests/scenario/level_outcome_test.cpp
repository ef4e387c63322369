// The two ways a level of the shipped content ends, played headless from the loading scene: a
// player who never touches the screen after the start tap loses the landmark, and a player who
// takes every zombie of every wave out wins. Each run is checked on the panels the player would
// see and on what the publisher is told, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/level_start.h"
#include "engine/save/tracking.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/ui/landmark_feedback.h"
#include "game/ui/ui_manager.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

using game::GameManager;
using game::GameState;
using game::SpawnManager;

// The first level after the onboarding: its countdowns run as soon as play starts.
constexpr int kLevel = 3;
// Far more than any wave of the shipped table needs, so that only a real stall fails a wait.
constexpr int kMinute = 60 * 60;

// One tracked call as a line that reads well in a failed comparison.
std::string Describe(const engine::TrackedCall& call) {
  std::string line = call.event;
  if (call.event != "custom") return line + " " + std::to_string(call.level);
  for (const std::string& text : call.texts) line += " [" + text + "]";
  return line;
}

std::string WaveEvent(int wave, const char* action) {
  return Describe(
      {"custom",
       0,
       {"Level :" + std::to_string(kLevel), "Wave :" + std::to_string(wave), "", action},
       -1});
}

std::string LevelEvent(const char* event) {
  return Describe({event, kLevel, {}, -1});
}

// Counts the spawner's announcements of a new wave.
struct WaveAnnouncements : engine::Component {
  int count = 0;
  void OnEnable() override {
    game::GameEvents::Current().OnWaveSpawned.Subscribe(this, &WaveAnnouncements::On);
  }
  void OnDisable() override {
    game::GameEvents::Current().OnWaveSpawned.Unsubscribe(this, &WaveAnnouncements::On);
  }
  void On(int) { ++count; }
};

// Counts the spawner's announcements that a wave was cleared.
struct WaveClears : engine::Component {
  int count = 0;
  void OnEnable() override {
    game::GameEvents::Current().OnWaveCleared.Subscribe(this, &WaveClears::On);
  }
  void OnDisable() override {
    game::GameEvents::Current().OnWaveCleared.Unsubscribe(this, &WaveClears::On);
  }
  void On() { ++count; }
};

// The level entered through the loading scene, as the game starts it, with the start tap done.
class LevelRun {
 public:
  LevelRun() : tw(test::RepoContent()) {
    EXPECT_TRUE(app::StartLevel(tw.world(), kLevel));
    EXPECT_EQ(GameManager::GameState(), GameState::started);
    ui = tw.world().FindFirst<game::UIManager>();
    spawner = SpawnManager::Instance();
    announced = &tw.world().CreateObject("Announcements").Add<WaveAnnouncements>();
  }

  bool Ready() const { return ui && spawner && ui->winPanelGameObject && ui->losePanelGameObject; }
  bool WinPanelShown() const { return ui->winPanelGameObject->ActiveSelf(); }
  bool LosePanelShown() const { return ui->losePanelGameObject->ActiveSelf(); }
  static bool Over() {
    return GameManager::GameState() == GameState::win ||
           GameManager::GameState() == GameState::fail;
  }

  // Steps until `done` holds, noting whether the lose panel showed on any frame on the way.
  template <class F>
  bool StepWatching(F done, int maxFrames) {
    return tw.StepUntil(
        [&] {
          loseEverShown = loseEverShown || LosePanelShown();
          return done();
        },
        maxFrames);
  }

  // The tracked calls this scenario is about, in the order they were made.
  static std::vector<std::string> Tracked(const std::vector<std::string>& actions,
                                          const std::vector<std::string>& events) {
    std::vector<std::string> lines;
    for (const engine::TrackedCall& call : engine::Tracking::Recorded()) {
      bool wanted = false;
      for (const std::string& e : events) wanted = wanted || call.event == e;
      if (call.event == "custom" && call.texts.size() == 4)
        for (const std::string& a : actions) wanted = wanted || call.texts[3] == a;
      if (wanted) lines.push_back(Describe(call));
    }
    return lines;
  }

  test::TestWorld tw;
  game::UIManager* ui = nullptr;
  SpawnManager* spawner = nullptr;
  WaveAnnouncements* announced = nullptr;
  bool loseEverShown = false;
};

// Zombies that reach the landmark wear it down; the lose panel comes at once and the publisher
// hears of the failure after every wave that was started, naming the waves spawned so far. Each
// of those waves was announced to the game once.
TEST(LevelOutcome, AnIdlePlayerLosesWithTheLosePanelAndTheFailureReported) {
  LevelRun run;
  ASSERT_TRUE(run.Ready());
  EXPECT_FALSE(run.LosePanelShown());

  ASSERT_TRUE(run.tw.StepUntil(LevelRun::Over, 5 * kMinute));
  EXPECT_EQ(GameManager::GameState(), GameState::fail);
  // The tower crumbles first, then the panel comes up over the ruin.
  run.tw.Step(1);
  auto* tower = run.tw.world().FindFirst<game::LandmarkFeedback>();
  ASSERT_NE(tower, nullptr);
  EXPECT_TRUE(tower->Crumbling());
  EXPECT_FALSE(run.LosePanelShown());
  EXPECT_TRUE(run.tw.StepUntil([&] { return run.LosePanelShown(); }, 3 * 60));
  EXPECT_FALSE(run.WinPanelShown());

  int spawned = run.spawner->currentWaveIndex;
  ASSERT_GE(spawned, 1);
  EXPECT_EQ(run.announced->count, spawned);
  std::vector<std::string> expected{LevelEvent("level_start")};
  for (int wave = 1; wave <= spawned; ++wave) expected.push_back(WaveEvent(wave, "Started"));
  expected.push_back(LevelEvent("level_fail"));
  expected.push_back(WaveEvent(spawned, "Failed"));
  EXPECT_EQ(LevelRun::Tracked({"Started", "Failed"}, {"level_start", "level_fail"}), expected);
}

// The waves go on after the landmark falls; when the last of them is cleared the level is still
// lost: no win panel over the lose panel, no completion reported after the failure.
TEST(LevelOutcome, ALostLevelStaysLostThroughItsRemainingWaves) {
  LevelRun run;
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.tw.StepUntil(LevelRun::Over, 5 * kMinute));
  ASSERT_EQ(GameManager::GameState(), GameState::fail);
  const int total = run.spawner->GetLevelWaveCount();
  auto& clears = run.tw.world().CreateObject("Clears").Add<WaveClears>();

  // Every wave out and cleared, then the transition of the last one.
  EXPECT_TRUE(run.tw.StepUntil(
      [&] { return run.announced->count >= total && run.spawner->WaveEnemies().empty(); },
      10 * kMinute));
  EXPECT_GE(clears.count, 1);
  run.tw.StepSeconds(10);
  EXPECT_EQ(GameManager::GameState(), GameState::fail);
  EXPECT_TRUE(run.LosePanelShown());
  EXPECT_FALSE(run.WinPanelShown());
  bool failed = false;
  for (const engine::TrackedCall& call : run.tw.Analytics()) {
    if (call.event == "level_fail") failed = true;
    EXPECT_FALSE(failed && call.event == "level_complete") << "completed after the failure";
  }
  EXPECT_TRUE(failed);
}

// Every zombie of each wave dies as it would on the landmark, once the whole wave is out. After
// the last wave the level is won: the completion is reported when the win is asked for, and the
// win panel follows after its delay.
TEST(LevelOutcome, ClearingEveryWaveWinsWithTheWinPanelAfterItsDelay) {
  LevelRun run;
  ASSERT_TRUE(run.Ready());
  const game::LevelWaves* entry = run.spawner->GetCurrentWaveStruct(run.spawner->LevelEnemyInfo);
  ASSERT_NE(entry, nullptr);
  const int waves = static_cast<int>(entry->Waves.size());
  ASSERT_GE(waves, 2);

  for (int wave = 1; wave <= waves; ++wave) {
    SCOPED_TRACE("wave " + std::to_string(wave));
    int size = 0;
    for (const game::EnemySpawnInfo& info : entry->Waves[static_cast<size_t>(wave - 1)].Wave)
      size += info.countInWave;
    ASSERT_TRUE(run.StepWatching(
        [&] {
          return run.spawner->currentWaveIndex == wave &&
                 static_cast<int>(run.spawner->WaveEnemies().size()) == size;
        },
        kMinute));
    // The list shrinks under us as each death takes its zombie out.
    game::EnemyList zombies = run.spawner->WaveEnemies();
    for (const auto& zombie : zombies)
      if (game::EnemyStateMachine* m = zombie.Get()) m->ChangeState(m->died);
    EXPECT_TRUE(run.spawner->WaveEnemies().empty());
    EXPECT_EQ(GameManager::GameState(), GameState::started);
  }

  ASSERT_TRUE(run.StepWatching(LevelRun::Over, kMinute));
  ASSERT_EQ(GameManager::GameState(), GameState::win);
  // The win was asked for in the frame just run: reported at once, the panel still to come.
  std::vector<std::string> expected{LevelEvent("level_start")};
  for (int wave = 1; wave <= waves; ++wave) {
    expected.push_back(WaveEvent(wave, "Started"));
    expected.push_back(WaveEvent(wave, "Completed"));
  }
  expected.push_back(LevelEvent("level_complete"));
  EXPECT_EQ(LevelRun::Tracked({"Started", "Completed", "Failed"},
                              {"level_start", "level_complete", "level_fail"}),
            expected);
  EXPECT_EQ(run.spawner->currentWaveIndex, 0);
  EXPECT_EQ(run.announced->count, waves);

  // A frame's margin either side of the delay.
  constexpr float kMargin = 2.f / 60.f;
  run.tw.StepSeconds(game::UIManager::kWinPanelDelay - kMargin);
  EXPECT_FALSE(run.WinPanelShown());
  run.tw.StepSeconds(2 * kMargin);
  EXPECT_TRUE(run.WinPanelShown());

  run.StepWatching([] { return false; }, 60);
  EXPECT_FALSE(run.loseEverShown);
  EXPECT_EQ(GameManager::GameState(), GameState::win);
}

}  // namespace
