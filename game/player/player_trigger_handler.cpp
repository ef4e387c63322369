/*
 * Looks up ITriggerPlayer on the touched object for each contact event and hands it this
 * component's own object, so the receiver gets the hero and not a collider; objects without one
 * are ignored.
 */
#include "game/player/player_trigger_handler.h"

#include "engine/physics/physics.h"
#include "game/player/i_trigger_player.h"

namespace game {

void PlayerTriggerHandler::OnTriggerEnter(engine::Collider& other) {
  if (auto* t = other.object().Get<ITriggerPlayer>()) t->TriggerEntered(object());
}

void PlayerTriggerHandler::OnTriggerExit(engine::Collider& other) {
  if (auto* t = other.object().Get<ITriggerPlayer>()) t->TriggerExit(object());
}

void PlayerTriggerHandler::OnTriggerStay(engine::Collider& other) {
  if (auto* t = other.object().Get<ITriggerPlayer>()) t->TriggerStay(object());
}

}  // namespace game
