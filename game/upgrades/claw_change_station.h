#pragma once
// The claw change station's zone. It announces the hero stepping on and off it, which is what
// keeps the claw from being thrown while the hero stands there.
// Waiting for: the claw change panel and switching the claw type.
#include "engine/core/engine.h"
#include "game/player/hero_zone.h"

namespace game {

class ClawChangeStation : public HeroZone {
 public:
  // True when the hero steps on, false when it steps off.
  static inline engine::Event<bool> OnClawChangeStation;

 protected:
  void OnHero(bool inside) override { OnClawChangeStation.Raise(inside); }
};

}  // namespace game
