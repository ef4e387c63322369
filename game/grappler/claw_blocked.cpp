/*
 * Writes a debug log line when an object tagged as the claw enters its trigger.
 */
#include "game/grappler/claw_blocked.h"

#include "engine/physics/physics.h"

namespace game {

void ClawBlocked::OnTriggerEnter(engine::Collider& other) {
  if (other.object().tag == kClawTag) engine::Log::Debug("Crush!");
}

}  // namespace game
