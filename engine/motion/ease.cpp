/*
 * Computes the shaped progress for each ease from closed formulas. EaseValue settles both ends
 * first, so the formulas see only progress between 0 and 1; InOut builds the two-sided curves from
 * an in-curve, and the bounces all derive from OutBounce. EaseFromName turns a content name into
 * the enumerator through its position in the name table.
 */
#include "engine/motion/ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas, each shifted to its own lowest point. At t = 0.5 the second applies: t becomes
// about -0.045 and the result is 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In-out curves made of an in-curve for the first half and its mirror for the second.
template <class F>
float InOut(float t, F in) {
  // With a squared in-curve, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float Power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // Some formulas miss their ends: InExpo would give about 0.001 at 0. Returning here makes both
  // ends exact.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return Power(t, 2);
    case Ease::OutQuad:
      return 1 - Power(1 - t, 2);
    case Ease::InOutQuad:
      return InOut(t, [](float x) { return Power(x, 2); });
    case Ease::InCubic:
      return Power(t, 3);
    case Ease::OutCubic:
      return 1 - Power(1 - t, 3);
    case Ease::InOutCubic:
      return InOut(t, [](float x) { return Power(x, 3); });
    case Ease::InQuart:
      return Power(t, 4);
    case Ease::OutQuart:
      return 1 - Power(1 - t, 4);
    case Ease::InOutQuart:
      return InOut(t, [](float x) { return Power(x, 4); });
    case Ease::InQuint:
      return Power(t, 5);
    case Ease::OutQuint:
      return 1 - Power(1 - t, 5);
    case Ease::InOutQuint:
      return InOut(t, [](float x) { return Power(x, 5); });
    case Ease::InExpo:
      return std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      return InOut(t, [](float x) { return std::pow(2.f, 10 * x - 10); });
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return InOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return InOut(t, [](float x) { return (kBackInOut + 1) * x * x * x - kBackInOut * x * x; });
    case Ease::InElastic:
      return -std::pow(2.f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      return std::pow(2.f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic:
      return InOut(t, [](float x) {
        return -std::pow(2.f, 10 * x - 10) * std::sin((10 * x - 10.75f) * (2 * kPi / 3));
      });
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(t, [](float x) { return 1 - OutBounce(1 - x); });
  }
  // Reached only by a value that is no enumerator, which then acts as linear.
  return t;
}

// The match is exact, including case, and `out` is left alone on failure. The index becomes the
// enum value, so kEaseNames must keep the order of Ease.
bool EaseFromName(std::string_view name, Ease& out) {
  for (size_t i = 0; i < kEaseNames.size(); ++i) {
    if (name == kEaseNames[i]) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
