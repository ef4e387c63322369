#include "game/enemies/register_enemy_types.h"

#include "engine/core/registry.h"
#include "game/enemies/enemy_control_settings.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_ice_effect.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/random_target.h"
#include "game/enemies/rigidbody_controller.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/health_bar_controller.h"
#include "game/ui/haptic_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/unlock_controller.h"

namespace game {

void RegisterEnemyLandmarkAndHudTypes(engine::Registry& registry) {
  registry.AddAsset<EnemyControlSettings>("EnemyControlSettings");
  registry.AddComponent<EnemyController>("EnemyController");
  registry.AddComponent<RigidbodyController>("RigidbodyController");
  registry.AddComponent<RandomTarget>("RandomTarget");
  registry.AddComponent<EnemyIceEffect>("EnemyIceEffect");
  registry.AddComponent<EnemyStateMachine>("EnemyStateMachine");
  registry.AddComponent<BaseStructure>("BaseStructure");
  registry.AddComponent<HealthBarController>("HealthBarController");
  registry.AddComponent<HapticManager>("HapticManager");
  registry.AddComponent<UIManager>("UIManager");
  registry.AddComponent<UnlockController>("UnlockController");
}

}  // namespace game
