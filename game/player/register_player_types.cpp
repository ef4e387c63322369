/*
 * Registers the hero's controller, movement and cameras together with its trigger handler and the
 * boosts, as the player folder's part of RegisterGameTypes.
 */
#include "game/player/register_player_types.h"

#include "engine/core/registry.h"
#include "game/player/base_heal_boost.h"
#include "game/player/boost_pickup.h"
#include "game/player/camera_controller.h"
#include "game/player/movement_info.h"
#include "game/player/multi_object_camera_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/player/player_speed_boost.h"
#include "game/player/player_trigger_handler.h"

namespace game {

void RegisterPlayerTypes(engine::Registry& registry) {
  registry.AddAsset<MovementInfo>("MovementInfo");
  registry.AddComponent<PlayerController>("PlayerController");
  registry.AddComponent<PlayerMovement>("PlayerMovement");
  registry.AddAsset<CameraSettings>("CameraSettings");
  registry.AddComponent<CameraController>("CameraController");
  registry.AddComponent<MultiObjectCameraController>("MultiObjectCameraController");
  // From here on the entries are not in RegisterHeroTypes. PlayerSpeedBoost learns whom to speed
  // up from TriggerEntered, which PlayerTriggerHandler calls, so a scene using that boost needs
  // both names known.
  registry.AddComponent<PlayerTriggerHandler>("PlayerTriggerHandler");
  registry.AddComponent<BaseHealBoost>("BaseHealBoost");
  registry.AddComponent<PlayerSpeedBoost>("PlayerSpeedBoost");
  registry.AddComponent<BoostPickup>("BoostPickup");
}

}  // namespace game
