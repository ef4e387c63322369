#pragma once
// Process-wide random numbers, seeded once per run (--seed) so a run can be repeated.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  static void Seed(uint32_t seed);
  // Both ends included.
  static float Range(float min, float max);
  // Upper end excluded; returns min when max <= min.
  static int Range(int min, int max);
  static float Value();  // [0, 1]
  static Vec2 InDisc();
  static Vec3 InSphere();
};

}  // namespace engine
