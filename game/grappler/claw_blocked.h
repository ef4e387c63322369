#pragma once
// A zone that notes the claw running into it; the claw carries on.
#include "engine/core/engine.h"

namespace game {

class ClawBlocked : public engine::Component {
 public:
  static constexpr const char* kClawTag = "Claw";

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
