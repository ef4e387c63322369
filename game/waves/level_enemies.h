#pragma once
// The wave table of every level: one entry per level, each a list of waves, each wave a list of
// zombie templates with their counts. Levels past the end of the table reuse it from the start.
#include <span>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/fields.h"
#include "game/core/wave_roster.h"

namespace game {

struct EnemySpawnInfo {
  engine::TemplateRef enemyPrefab;  // must be listed in the level's pool
  int countInWave = 0;

  void Describe(engine::Fields& f) {
    f("enemyPrefab", enemyPrefab);
    f("countInWave", countInWave);
  }
};

struct WaveInfo {
  float spawnDuration = 0;  // seconds of countdown before the wave spawns
  std::vector<EnemySpawnInfo> Wave;

  void Describe(engine::Fields& f) {
    f("spawnDuration", spawnDuration);
    f("Wave", Wave);
  }
};

struct LevelWaves {
  std::vector<WaveInfo> Waves;

  void Describe(engine::Fields& f) { f("Waves", Waves); }
};

class LevelEnemies : public engine::Asset {
 public:
  // Far more than any arena holds; bounds the level's count of zombies.
  static constexpr int kMaxZombiesPerLevel = 100000;

  std::vector<LevelWaves> Levels;

  // The entry a level number plays: (level - 1) mod the number of entries; null when empty.
  const LevelWaves* EntryForLevel(int levelNumber) const;

  void Describe(engine::Fields& f) override { f("Levels", Levels); }
  // An empty table, a level without waves, a wave entry without a template or a level of more
  // than kMaxZombiesPerLevel zombies cannot be played.
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
