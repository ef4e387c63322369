/*
 * Enters the grappler's classes in the engine's registry, each under a text name, with scene
 * components and claw data assets going in through separate calls.
 */
#include "game/grappler/register_grappler_types.h"

#include "engine/core/registry.h"
#include "game/grappler/block_throw_ability.h"
#include "game/grappler/claw_appearance.h"
#include "game/grappler/claw_blocked.h"
#include "game/grappler/claw_controller.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/electric_ball.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/grappler/ice_claw.h"
#include "game/grappler/magnet_claw.h"
#include "game/grappler/power_up.h"
#include "game/grappler/upgradeable_object.h"

namespace game {

void RegisterGrapplerTypes(engine::Registry& registry) {
  // The class is the template argument and the string is the name it is registered under, so
  // renaming a class leaves its registered name as it was until the string changes too.
  registry.AddComponent<GrapplerCoolDownHandler>("GrapplerCoolDownHandler");
  registry.AddComponent<BlockThrowAbility>("BlockThrowAbility");
  registry.AddComponent<ClawBlocked>("ClawBlocked");
  registry.AddComponent<DefaultGrappler>("DefaultGrappler");
  registry.AddComponent<GrapplerController>("GrapplerController");
  registry.AddComponent<ClawController>("ClawController");
  registry.AddComponent<ElectricBall>("ElectricBall");
  registry.AddComponent<ClawAppearance>("ClawAppearance");
  registry.AddComponent<PowerUp>("PowerUp");
  // The base class is registered beside the two derived from it because it is usable by itself:
  // its own ApplyEffect serves a claw with no special effect.
  registry.AddAsset<UpgradeableObject>("UpgradeableObject");
  registry.AddAsset<IceClaw>("IceClaw");
  registry.AddAsset<MagnetClaw>("MagnetClaw");
}

}  // namespace game
