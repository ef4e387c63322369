#pragma once
// How fast an enemy walks and how softly it turns; one asset is shared by every enemy template
// of a kind.
#include "engine/core/asset.h"

namespace game {

class EnemyControlSettings : public engine::Asset {
 public:
  float speed = 2;       // metres per second at a speed multiplier of 1
  float smoothTime = 1;  // seconds of turning smoothness at speed 1

  void Describe(engine::Fields& f) override {
    f("speed", speed);
    f("smoothTime", smoothTime);
  }
  void Validate(engine::FieldProblems& problems) const override {
    if (speed < 0) problems.push_back({"speed", "must not be negative"});
    if (smoothTime < 0) problems.push_back({"smoothTime", "must not be negative"});
  }
};

}  // namespace game
