/*
 * Withdraws the throw from the listed grapplers while the player-tagged object is inside the
 * trigger, and grants it again on leaving. Entering and leaving also notify each cooldown handler;
 * staying only repeats the refusal.
 */
#include "game/grappler/block_throw_ability.h"

#include "engine/physics/physics.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"

namespace game {

namespace {

bool IsHero(const engine::Collider& other) {
  return other.object().tag == BlockThrowAbility::kPlayerTag;
}

}  // namespace

void BlockThrowAbility::OnTriggerEnter(engine::Collider& other) {
  if (!IsHero(other)) return;
  for (auto& ref : controllers) {
    GrapplerController* c = ref.Get();
    if (!c) continue;
    c->SetCanThrow(false);
    if (GrapplerCoolDownHandler* cd = c->cdRespond.Get()) cd->EnterCD();
  }
}

void BlockThrowAbility::OnTriggerStay(engine::Collider& other) {
  if (!IsHero(other)) return;
  for (auto& ref : controllers)
    if (GrapplerController* c = ref.Get()) c->SetCanThrow(false);
}

void BlockThrowAbility::OnTriggerExit(engine::Collider& other) {
  if (!IsHero(other)) return;
  for (auto& ref : controllers) {
    GrapplerController* c = ref.Get();
    if (!c) continue;
    // Granted whatever the reason for the refusal was; if the hero still stands in an overlapping
    // zone, that zone's next OnTriggerStay withdraws it again.
    c->SetCanThrow(true);
    if (GrapplerCoolDownHandler* cd = c->cdRespond.Get()) cd->ExitCD();
  }
}

}  // namespace game
