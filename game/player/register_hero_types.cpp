/*
 * Adds the hero, camera, claw and upgrade types to the registry it is given, each under a string
 * equal to its class name. Data types go in through AddAsset, and types that sit on scene objects
 * through AddComponent. RegisterGameTypes does not call this function, so an entry added here
 * alone does not reach a registry filled that way.
 */
#include "game/player/register_hero_types.h"

#include "game/grappler/block_throw_ability.h"
#include "game/grappler/claw_blocked.h"
#include "game/grappler/claw_controller.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/detector.h"
#include "game/grappler/grab_manager.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/landmark/hospital.h"
#include "game/player/camera_controller.h"
#include "game/player/movement_info.h"
#include "game/player/multi_object_camera_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/upgrades/upgradeable_object.h"

namespace game {

void RegisterHeroTypes(engine::Registry& registry) {
  // These six entries also stand in RegisterPlayerTypes under the same names; a rename or a change
  // of kind has to be made in both places.
  registry.AddAsset<MovementInfo>("MovementInfo");
  registry.AddComponent<PlayerController>("PlayerController");
  registry.AddComponent<PlayerMovement>("PlayerMovement");
  registry.AddAsset<CameraSettings>("CameraSettings");
  registry.AddComponent<CameraController>("CameraController");
  registry.AddComponent<MultiObjectCameraController>("MultiObjectCameraController");

  registry.AddComponent<GrabManager>("GrabManager");
  registry.AddComponent<GrapplerCoolDownHandler>("GrapplerCoolDownHandler");
  registry.AddComponent<BlockThrowAbility>("BlockThrowAbility");
  registry.AddComponent<ClawBlocked>("ClawBlocked");
  registry.AddComponent<DefaultGrappler>("DefaultGrappler");
  registry.AddComponent<GrapplerController>("GrapplerController");
  registry.AddComponent<ClawController>("ClawController");
  registry.AddComponent<Detector>("Detector");

  // The one asset of this group: it must stay with AddAsset while the stations and the manager
  // around it are components.
  registry.AddAsset<UpgradeableObject>("UpgradeableObject");
  registry.AddComponent<ClawUpgradeManager>("ClawUpgradeManager");
  registry.AddComponent<UpgradeStation>("UpgradeStation");
  registry.AddComponent<ClawChangeStation>("ClawChangeStation");
  registry.AddComponent<Hospital>("Hospital");
}

}  // namespace game
