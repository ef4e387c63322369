/*
 * Gives the registry a string name for each wave type: the level's wave table goes in as an asset,
 * the rest as components.
 */
#include "game/waves/register_wave_types.h"

#include "engine/core/registry.h"
#include "game/waves/auto_enqueue.h"
#include "game/waves/level_enemies.h"
#include "game/waves/object_pool.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"
#include "game/waves/spawn_points.h"
#include "game/waves/update_wave_count_text.h"
#include "game/waves/wave_transition.h"

namespace game {

void RegisterWaveTypes(engine::Registry& registry) {
  // SpawnManager points at this table through LevelEnemyInfo instead of finding it on a scene
  // object, hence an asset.
  registry.AddAsset<LevelEnemies>("LevelEnemies");
  registry.AddComponent<SpawnManager>("SpawnManager");
  registry.AddComponent<PoolManager>("PoolManager");
  registry.AddComponent<Poolable>("Poolable");
  registry.AddComponent<AutoEnqueue>("AutoEnqueue");
  registry.AddComponent<SpawnPoints>("SpawnPoints");
  registry.AddComponent<UpdateWaveCountText>("UpdateWaveCountText");
  registry.AddComponent<WaveTransition>("WaveTransition");
}

}  // namespace game
