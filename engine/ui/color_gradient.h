#pragma once
// ColorGradient: colours at times in 0..1, blended linearly between keys. Evaluate clamps its
// argument, so a fraction below 0 reads the first key's colour and above 1 the last key's.
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

struct GradientKey {
  float time = 0;
  Color color;
  void Describe(Fields& f) {
    f("time", time);
    f("color", color);
  }
};

struct ColorGradient {
  // In increasing time. No keys reads as white.
  std::vector<GradientKey> keys;

  Color Evaluate(float t) const;
  void Describe(Fields& f) { f("keys", keys); }
  // Keys out of 0..1 or out of order. `field` names the gradient in the reports.
  void Validate(const std::string& field, FieldProblems& problems) const;
};

}  // namespace engine
