/*
 * Adds the enemy components and their one settings asset to the engine's registry, each under a
 * string that matches its class name.
 */
#include "game/enemies/register_enemy_types.h"

#include "engine/core/registry.h"
#include "game/enemies/enemy_control_settings.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_ice_effect.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/enemies/random_target.h"
#include "game/enemies/rigidbody_controller.h"

namespace game {

void RegisterEnemyTypes(engine::Registry& registry) {
  // The name is a plain string, separate from the template argument: renaming the class leaves the
  // registered name as it was.
  registry.AddAsset<EnemyControlSettings>("EnemyControlSettings");
  registry.AddComponent<EnemyController>("EnemyController");
  registry.AddComponent<RigidbodyController>("RigidbodyController");
  registry.AddComponent<RandomTarget>("RandomTarget");
  registry.AddComponent<EnemyIceEffect>("EnemyIceEffect");
  registry.AddComponent<EnemyStateMachine>("EnemyStateMachine");
  registry.AddComponent<GrabManager>("GrabManager");
}

}  // namespace game
