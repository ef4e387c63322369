/*
 * Turns each trigger contact into a counted hit and announces it through the shared event asset.
 */
#include "game/library/hit_publisher.h"

#include "engine/physics/physics.h"

namespace game {

void HitPublisher::Describe(engine::Fields& f) {
  f("particlePos", particlePos);
  f("eventSO", eventSO);
  f("sfx", sfx);
}

void HitPublisher::Validate(engine::FieldProblems& problems) const {
  if (!eventSO) problems.push_back({"eventSO", "a hit target needs its hit event"});
}

void HitPublisher::OnCreate() {
  // Solid, so that the claw's trigger volumes report touching it.
  if (auto* box = Get<engine::BoxCollider>()) box->isTrigger = false;
}

void HitPublisher::OnTriggerEnter(engine::Collider&) {
  // Counts before raising, because listeners read HitCounter() during the raise: the first hit
  // must show 1, not 0.
  ++hitCounter;
  if (eventSO) eventSO->Raise(&object());
}

}  // namespace game
