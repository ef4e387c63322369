#pragma once
// The run report: per level played, how it went (outcome, game time and the part of it with no
// zombie on the field, waves cleared, landmark durability left, throws, zombies grabbed, delivered
// to the hospital, healed, taken down by allies, coins earned and spent, upgrades bought, the claw
// used). It watches the world after every frame, as a spectator would, and changes nothing in it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class World;
}

namespace game {
class EnemyBaseState;
class EnemyStateMachine;
}  // namespace game

namespace app {

struct LevelFigures {
  int level = 0;
  std::string outcome = "unfinished";  // "win", "fail" or "unfinished"
  double gameTime = 0;                 // seconds of play since the start tap
  double quietTime = 0;                // ... of them with no zombie of a wave on the field
  int wavesCleared = 0;
  int waves = 0;
  float durability = 0;
  int throws = 0;
  int grabbed = 0;
  int delivered = 0;
  int healed = 0;
  int allyTakedowns = 0;
  double coinsEarned = 0;
  double coinsSpent = 0;
  int upgradesBought = 0;
  std::string claw;
};

class RunReport {
 public:
  explicit RunReport(engine::World& world);
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  // Call after every frame.
  void AfterFrame();
  const std::vector<LevelFigures>& Levels() const { return levels_; }
  nlohmann::json ToJson() const;
  // A short table, one line a level.
  std::string Table() const;

 private:
  void OnWaveCleared();
  void OnLevelProgress();
  void BeginLevel(int level);

  engine::World& world_;
  std::vector<LevelFigures> levels_;
  int scene_ = -1;
  bool thrown_ = false;
  // The level's play has begun: until then the state is the last level's.
  bool begun_ = false;
  size_t held_ = 0;
  size_t waiting_ = 0;
  float balance_ = 0;
  bool balanceKnown_ = false;
  int clawLevels_ = -1;
  int clearedThisFrame_ = 0;
  // Steps of level progress: one for each zombie healed and each one an ally takes down.
  int progressThisFrame_ = 0;
  // Each zombie's state at the last frame, sorted by zombie: a flat list with its room made at
  // the start, where a node-per-key table would take from the heap for every zombie a pool
  // makes late in a level.
  struct Seen {
    const game::EnemyStateMachine* enemy;
    const game::EnemyBaseState* state;
  };
  std::vector<Seen> states_;
  std::vector<game::EnemyStateMachine*> enemies_;
};

}  // namespace app
