/*
 * Picks the waves for a level number and checks the table before play. Validate gathers problems
 * instead of stopping at the first, except for an empty table, and gives each a path such as
 * Levels/0/Waves/2/Wave/1/countInWave that leads to the faulty field.
 */
#include "game/waves/level_enemies.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace game {

const LevelWaves* LevelEnemies::EntryForLevel(int levelNumber) const {
  if (Levels.empty()) return nullptr;
  int n = static_cast<int>(Levels.size());
  int k = levelNumber - 1;
  // With five entries, level 6 gives index 0. Adding n before the second remainder keeps the index
  // from going negative: level 0 gives k = -1 and so index 4.
  return &Levels[static_cast<size_t>(((k % n) + n) % n)];
}

void LevelEnemies::Validate(engine::FieldProblems& problems) const {
  if (Levels.empty()) {
    problems.push_back({"Levels", "the wave table needs at least one level entry"});
    return;
  }
  for (size_t l = 0; l < Levels.size(); ++l) {
    std::string level = "Levels/" + std::to_string(l);
    if (Levels[l].Waves.empty()) {
      problems.push_back({level + "/Waves", "a level entry needs at least one wave"});
    }
    // The level's zombies are counted in an int (its progress); summed wide, so the check
    // itself cannot overflow.
    int64_t total = 0;
    for (size_t w = 0; w < Levels[l].Waves.size(); ++w) {
      const WaveInfo& wave = Levels[l].Waves[w];
      std::string wavePath = level + "/Waves/" + std::to_string(w) + "/Wave";
      int64_t inWave = 0;
      // Negative counts are taken as 0 here, so -3 beside 3 does not make the wave look empty.
      for (const EnemySpawnInfo& e : wave.Wave) inWave += std::max(e.countInWave, 0);
      // A wave of nobody is over before it starts: the level would skip it without a word.
      if (inWave == 0) {
        // An empty wave has no entry 0 to point at, so the path names the list itself.
        problems.push_back({wave.Wave.empty() ? wavePath : wavePath + "/0/countInWave",
                            "the wave spawns no zombie"});
      }
      for (size_t e = 0; e < wave.Wave.size(); ++e) {
        std::string entry = level + "/Waves/" + std::to_string(w) + "/Wave/" + std::to_string(e);
        if (!wave.Wave[e].enemyPrefab) {
          problems.push_back({entry + "/enemyPrefab", "a wave entry needs a zombie template"});
        }
        if (wave.Wave[e].countInWave < 0) {
          problems.push_back({entry + "/countInWave", "a count cannot be negative"});
        }
        total += wave.Wave[e].countInWave;
        // Reports the entry that crosses the limit: 20 on top of 99990 is reported, but 5 more
        // after that is not, as the total was already over.
        if (total > kMaxZombiesPerLevel &&
            total - wave.Wave[e].countInWave <= kMaxZombiesPerLevel) {
          problems.push_back({entry + "/countInWave", "the level's waves hold more than " +
                                                          std::to_string(kMaxZombiesPerLevel) +
                                                          " zombies in all"});
        }
      }
    }
  }
}

}  // namespace game
