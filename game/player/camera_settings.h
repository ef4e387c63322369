#pragma once
// Where the follow camera sits relative to the hero, and how softly it catches up.
#include "engine/core/engine.h"

namespace game {

class CameraSettings : public engine::Asset {
 public:
  engine::Vec3 followOffset{0, 14, -9};
  float followSmoothTime = 0.15f;

  void Describe(engine::Fields& f) override {
    f("followOffset", followOffset);
    f("followSmoothTime", followSmoothTime);
  }
};

}  // namespace game
