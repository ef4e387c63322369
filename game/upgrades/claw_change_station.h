#pragma once
// The claw change station's zone. For now it only announces the hero stepping on and off it,
// which is what keeps the claw from being thrown while the hero stands there.
#include "engine/core/engine.h"

namespace game {

class ClawChangeStation : public engine::Component {
 public:
  // True when the hero steps on, false when it steps off.
  static inline engine::Event<bool> OnClawChangeStation;
  static constexpr int kPlayerLayer = 7;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
