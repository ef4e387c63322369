#pragma once
// Sends its object back to the pool a fixed time after each activation, for effects that never
// return themselves. An object returned earlier by another path is not returned twice: the
// deactivation ends the wait.
#include "engine/core/engine.h"

namespace game {

class AutoEnqueue : public engine::Component {
 public:
  float waitTime = 1.0f;  // seconds

  void OnEnable() override;
  engine::Routine Enqueue();

  void Describe(engine::Fields& f) override { f("waitTime", waitTime); }
};

}  // namespace game
