/*
 * Sorts contacts by layer: the hero reaches OnHero both ways, while another collider is reported
 * only on entering.
 */
#include "game/player/hero_zone.h"

#include "engine/physics/physics.h"
#include "game/core/layers.h"

namespace game {

void HeroZone::OnTriggerEnter(engine::Collider& other) {
  if (other.object().layer() == kHeroLayer) {
    OnHero(true);
  } else {
    OnOtherEnter(other);
  }
}

void HeroZone::OnTriggerExit(engine::Collider& other) {
  if (other.object().layer() == kHeroLayer) OnHero(false);
}

}  // namespace game
