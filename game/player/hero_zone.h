#pragma once
// A trigger zone that answers the hero walking in and out of it: the hospital and the stations.
// Only the hero's layer counts; zombies and allies pass through unnoticed.
#include "engine/core/engine.h"

namespace game {

class HeroZone : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) final;
  void OnTriggerExit(engine::Collider& other) final;

 protected:
  // True when the hero walks in, false when it walks out.
  virtual void OnHero(bool inside) = 0;
};

}  // namespace game
