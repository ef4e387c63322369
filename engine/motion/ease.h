#pragma once
// Ease curves: map a tween's linear progress 0..1 to the shaped progress it shows. Back and
// elastic overshoot outside 0..1 on purpose; every curve starts at 0 and ends at 1.
#include <array>
#include <span>
#include <string_view>

#include "engine/core/fields.h"

namespace engine {

enum class Ease : int {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr std::array<const char*, 31> kEaseNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};

// Content names an ease by its enumerator name ("OutBack").
template <>
struct EnumNames<Ease> {
  static constexpr std::span<const char* const> names{kEaseNames};
};

// The shaped progress at linear progress t (clamped to 0..1).
float EaseValue(Ease ease, float t);
// The ease with that content name; false when there is none.
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace engine
