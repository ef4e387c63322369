#include "game/player/register_player_types.h"

#include "engine/core/registry.h"
#include "game/player/camera_controller.h"
#include "game/player/movement_info.h"
#include "game/player/multi_object_camera_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"

namespace game {

void RegisterPlayerTypes(engine::Registry& registry) {
  registry.AddAsset<MovementInfo>("MovementInfo");
  registry.AddComponent<PlayerController>("PlayerController");
  registry.AddComponent<PlayerMovement>("PlayerMovement");
  registry.AddAsset<CameraSettings>("CameraSettings");
  registry.AddComponent<CameraController>("CameraController");
  registry.AddComponent<MultiObjectCameraController>("MultiObjectCameraController");
}

}  // namespace game
