#pragma once
// The hero's movement tuning, shared by the hero's components.
#include "engine/core/engine.h"

namespace game {

class MovementInfo : public engine::Asset {
 public:
  float movementSpeed = 300;
  float rotationSpeed = 1;

  void Describe(engine::Fields& f) override {
    f("movementSpeed", movementSpeed);
    f("rotationSpeed", rotationSpeed);
  }
};

}  // namespace game
