#pragma once
// UIRect: where a UI element sits. Anchors are fractions of the parent's rectangle (0,0 bottom
// left, 1,1 top right); the pivot is a fraction of the element's own rectangle; the anchored
// position is the pivot's offset from the anchor point, in canvas units. When the two anchors
// differ the element stretches with its parent and `size` is added to the stretched size.
//
// The object's local scale (x, y) scales the element and everything under it about its pivot,
// and its local rotation about z turns them. Its transform mirrors the element: every layout
// puts the transform's world x, y on the pivot in screen pixels. Moving the transform (a coin
// set at a screen point, a tween of its position) moves the element: the next layout takes a
// new anchored position from where the transform was put.
#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/draw_list.h"

namespace engine {

class UIRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};
  Vec2 anchoredPosition{0, 0};
  // Children show only inside this element's rectangle (a scrolling list, a masked bar).
  bool clipChildren = false;
  // Among its siblings (or, for an outermost element, among the outermost ones) an element is
  // drawn, and takes taps, after those of a lower draw order and before those of a higher one;
  // equal orders keep the hierarchy's order. Places in the tree stay as they are.
  int drawOrder = 0;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
  void OnEnable() override;

  // From the last layout (UiService::Layout, run by hit tests and every draw list build).
  ScreenRect GetScreenRect() const { return layout_.rect; }
  // The pivot in screen pixels.
  Vec2 ScreenPosition() const { return layout_.pivot; }
  // Moves the element (through its anchored position) so that its pivot lands on a screen
  // point: a coin flying from where a zombie was healed, for instance.
  void SetScreenPosition(Vec2 screenPoint);
  // The point is inside the element as drawn (rotation and scale included).
  bool Contains(Vec2 screenPoint) const;

  // The result of a layout, in screen pixels. `axisX` / `axisY` are one local unit of this
  // element (and of the parent, for `parentAxis*`) as screen vectors.
  struct Layout {
    ScreenRect rect;
    Vec2 pivot{0, 0};
    float rotation = 0;
    Vec2 axisX{1, 0}, axisY{0, 1};
    Vec2 anchorPoint{0, 0};  // where the pivot sits when anchoredPosition is zero
    Vec2 parentAxisX{1, 0}, parentAxisY{0, 1};
    bool clipped = false;
    ScreenRect clip;
    Vec2 localMin{0, 0}, localSize{0, 0};  // the own rectangle in own units, pivot at origin
    // The transform's local position as the last layout left it; any other value means game
    // code moved the transform since.
    bool transformSynced = false;
    Vec3 syncedLocalPosition{0, 0, 0};
  };
  const Layout& LastLayout() const { return layout_; }
  Layout& MutableLayout() { return layout_; }

  // What the last layout of this element read, kept so that a layout whose inputs are all as
  // they were (the same parent frame and fields, no transform on the way up touched since) can
  // keep its result instead of working it out again: most of the UI stands still most frames.
  struct LayoutInputs {
    bool valid = false;
    uint64_t stamp = 0;  // the transform's hierarchy stamp
    std::array<float, 33> values{};
  };
  LayoutInputs& MutableLayoutInputs() { return inputs_; }
  const LayoutInputs& LastLayoutInputs() const { return inputs_; }

 private:
  Layout layout_;
  LayoutInputs inputs_;
};

}  // namespace engine
