#pragma once
// What the UI tree looks like this frame, as a flat list the renderer draws in order (back to
// front) and tests read without a GPU. Everything is in screen pixels, origin bottom left, y up.
#include <string>
#include <vector>

#include <span>

#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

class SceneObject;

struct ScreenRect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(const Vec2& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  bool operator==(const ScreenRect&) const = default;
};

// How an image is partly shown. Horizontal fills from the left, vertical from the bottom,
// radial clockwise from the top (a cooldown ring).
enum class FillMethod { None, Horizontal, Vertical, Radial };

// Where a text run sits inside its rectangle.
enum class TextAlign {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

template <>
struct EnumNames<FillMethod> {
  static constexpr const char* kNames[] = {"none", "horizontal", "vertical", "radial"};
  static constexpr std::span<const char* const> names{kNames};
};

template <>
struct EnumNames<TextAlign> {
  static constexpr const char* kNames[] = {"top_left",    "top",    "top_right",
                                           "left",        "center", "right",
                                           "bottom_left", "bottom", "bottom_right"};
  static constexpr std::span<const char* const> names{kNames};
};

struct DrawItem {
  enum class Kind { Picture, Text };
  Kind kind = Kind::Picture;
  // The element's rectangle before rotation, scaled; the renderer turns it about `pivot`.
  ScreenRect rect;
  Vec2 pivot{0, 0};
  float rotationDegrees = 0;  // counter-clockwise on screen
  Color color;
  // Picture: a procedural shape name or a PNG path (see pictures.h).
  std::string picture;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;  // already clamped to 0..1
  // Text.
  std::string text;
  float fontSize = 0;  // pixel height of a line
  TextAlign align = TextAlign::Center;
  // Nothing outside `clip` shows when `clipped` is set (a masking parent).
  bool clipped = false;
  ScreenRect clip;
  // The object that produced the item (for tests and the debug overlay); do not keep it.
  const SceneObject* source = nullptr;
};

struct DrawList {
  Vec2 screenSize{1080, 1920};
  float canvasScale = 1;  // screen pixels per canvas unit
  std::vector<DrawItem> items;
};

}  // namespace engine
