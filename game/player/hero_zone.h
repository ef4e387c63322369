#pragma once
// A trigger zone that answers the hero walking in and out of it: the hospital and the stations.
// The hero's layer is answered here; a zone that cares about anything else walking in (the
// hospital, where the claw grabs nobody) hears of it through OnOtherEnter.
#include "engine/core/engine.h"

namespace game {

class HeroZone : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) final;
  void OnTriggerExit(engine::Collider& other) final;

 protected:
  // True when the hero walks in, false when it walks out.
  virtual void OnHero(bool inside) = 0;
  // Any other collider walking in.
  virtual void OnOtherEnter(engine::Collider&) {}
};

}  // namespace game
