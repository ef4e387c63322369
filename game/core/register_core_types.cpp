#include "game/core/register_core_types.h"

#include "game/core/dont_destroy.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/settings.h"
#include "game/ui/button_manager.h"
#include "game/waves/auto_enqueue.h"
#include "game/waves/level_enemies.h"
#include "game/waves/next_level_button.h"
#include "game/waves/object_pool.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"
#include "game/waves/spawn_points.h"
#include "game/waves/update_wave_count_text.h"
#include "game/waves/wave_transition.h"

namespace game {

void RegisterCoreAndWaveTypes(engine::Registry& registry) {
  registry.AddComponent<GameManager>("GameManager");
  registry.AddComponent<SETTINGS>("SETTINGS");
  registry.AddComponent<DontDestroy>("DontDestroy");
  registry.AddComponent<LevelManager>("LevelManager");
  registry.AddAsset<TuningValues>("TuningValues");

  registry.AddAsset<LevelEnemies>("LevelEnemies");
  registry.AddComponent<SpawnManager>("SpawnManager");
  registry.AddComponent<PoolManager>("PoolManager");
  registry.AddComponent<Poolable>("Poolable");
  registry.AddComponent<AutoEnqueue>("AutoEnqueue");
  registry.AddComponent<SpawnPoints>("SpawnPoints");
  registry.AddComponent<UpdateWaveCountText>("UpdateWaveCountText");
  registry.AddComponent<WaveTransition>("WaveTransition");
  registry.AddComponent<NextLevelButton>("NextLevelButton");
  registry.AddComponent<ButtonManager>("ButtonManager");
}

}  // namespace game
