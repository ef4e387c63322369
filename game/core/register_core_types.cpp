/*
 * Enters the core's components and its tuning asset in the caller's registry, each under its class
 * name as a string.
 */
#include "game/core/register_core_types.h"

#include "engine/core/registry.h"
#include "game/core/dont_destroy.h"
#include "game/core/game_manager.h"
#include "game/core/haptic_manager.h"
#include "game/core/level_manager.h"
#include "game/core/settings.h"

namespace game {

void RegisterCoreTypes(engine::Registry& registry) {
  registry.AddComponent<GameManager>("GameManager");
  registry.AddComponent<SETTINGS>("SETTINGS");
  registry.AddComponent<DontDestroy>("DontDestroy");
  registry.AddComponent<LevelManager>("LevelManager");
  registry.AddComponent<HapticManager>("HapticManager");
  // Derives from engine::Asset, not Component; SETTINGS::OnCreate copies its values when its
  // tuning field is set.
  registry.AddAsset<TuningValues>("TuningValues");
}

}  // namespace game
