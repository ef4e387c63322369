#include "game/player/hero_zone.h"

#include "engine/physics/physics.h"
#include "game/core/layers.h"

namespace game {

void HeroZone::OnTriggerEnter(engine::Collider& other) {
  if (other.object().layer() == kHeroLayer) OnHero(true);
}

void HeroZone::OnTriggerExit(engine::Collider& other) {
  if (other.object().layer() == kHeroLayer) OnHero(false);
}

}  // namespace game
