#pragma once
// The upgrade station's zone. It announces the hero stepping on and off it, which is what keeps
// the claw from being thrown while the hero stands there.
// Waiting for: paying coins into the next upgrade and opening the upgrade panel.
#include "engine/core/engine.h"
#include "game/player/hero_zone.h"

namespace game {

class UpgradeStation : public HeroZone {
 public:
  // True when the hero steps on, false when it steps off.
  static inline engine::Event<bool> OnUpgradeStation;

 protected:
  void OnHero(bool inside) override { OnUpgradeStation.Raise(inside); }
};

}  // namespace game
