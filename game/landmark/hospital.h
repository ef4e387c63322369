#pragma once
// The hospital's zone. For now it announces the hero walking in and out, which forbids throwing
// inside and opens a shut claw on the way in; taking in and healing the held zombies comes later.
#include "engine/core/engine.h"

namespace game {

class Hospital : public engine::Component {
 public:
  // True when the hero walks in (after its zombies are handed over), false when it walks out.
  static inline engine::Event<bool> OnHospital;
  static constexpr int kPlayerLayer = 7;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
