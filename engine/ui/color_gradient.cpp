/*
 * Finds the two neighbouring keys around a time and blends them, and reports keys that break the
 * order this search relies on.
 */
#include "engine/ui/color_gradient.h"

#include <algorithm>

namespace engine {

Color ColorGradient::Evaluate(float t) const {
  if (keys.empty()) return Color{};
  // NaN must go here: it would pass through clamp and fail each comparison below.
  t = std::isfinite(t) ? std::clamp(t, 0.f, 1.f) : 0.f;
  if (t <= keys.front().time) return keys.front().color;
  if (t >= keys.back().time) return keys.back().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    const GradientKey &a = keys[i - 1], &b = keys[i];
    if (t > b.time) continue;
    float span = b.time - a.time;
    // Keys at 0.2 and 0.6 with t 0.3 give 0.1 / 0.4, a quarter of the way.
    return span > 0 ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
  }
  return keys.back().color;
}

void ColorGradient::Validate(const std::string& field, FieldProblems& problems) const {
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string at = field + "/keys/" + std::to_string(i) + "/time";
    // Written as a negation so that NaN is reported too.
    if (!(keys[i].time >= 0 && keys[i].time <= 1))
      problems.push_back({at, "a gradient key's time must be within 0..1"});
    else if (i > 0 && keys[i].time < keys[i - 1].time)
      problems.push_back({at, "gradient keys must be in increasing time"});
  }
}

}  // namespace engine
