#pragma once
// The hospital's zone. It announces the hero walking in and out, which forbids throwing inside
// and opens a shut claw on the way in.
// Waiting for: the hospital taking in and healing the held zombies.
#include "engine/core/engine.h"
#include "game/player/hero_zone.h"

namespace game {

class Hospital : public HeroZone {
 public:
  // True when the hero walks in (after its zombies are handed over), false when it walks out.
  static inline engine::Event<bool> OnHospital;

 protected:
  void OnHero(bool inside) override { OnHospital.Raise(inside); }
};

}  // namespace game
