#pragma once
// The screen-overlay canvas: a reference resolution of 1080 x 1920 (portrait) scaled to the
// window. The scale fits the whole reference into the window (the smaller of width / 1080 and
// height / 1920), so a layout made for the reference never leaves the screen; the spare room
// on a taller or wider window goes to whatever is anchored to that edge.
//
// The UI tree is every object carrying a UIRect, in hierarchy order; a UIRect is laid out in
// the rectangle of the nearest UIRect above it, or in the whole canvas when there is none.
// Later siblings and children draw on top, and hit tests go the other way, front to back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/service.h"
#include "engine/ui/draw_list.h"

namespace engine {

class World;
class UIRect;
class UIButton;
struct UiLayoutRecord;

inline constexpr Vec2 kReferenceResolution{1080, 1920};

// Something besides UIImage and UIText that adds to the draw list (the joystick does).
class UIDrawable {
 public:
  virtual ~UIDrawable() = default;
  virtual void AddDrawItems(const UIRect* rect, DrawList& out) const = 0;
};

class UiService : public Service {
 public:
  explicit UiService(World& world);
  ~UiService() override;

  // The window's size in pixels (the app sets it on every resize; tests pick one).
  void SetScreenSize(Vec2 pixels);
  Vec2 ScreenSize() const { return screen_; }
  // Screen pixels per canvas unit.
  float CanvasScale() const;
  // The canvas in its own units: the reference size widened or heightened to the window's shape.
  Vec2 CanvasSize() const;

  // Lays the tree out at the start of every frame, so that game code reads element transforms
  // in step with the canvas even when nothing draws (headless runs).
  void SampleInput() override { Layout(); }

  // Lays out the tree as it stands and returns this frame's draw list.
  const DrawList& BuildDrawList();
  // Lays out the tree as it stands (rects read by UIRect::ScreenRect are then current). Only
  // the outermost elements' trees where something the layout reads changed since the last one
  // are walked again: the rest of the UI stands as that layout left it.
  void Layout();

  // The front-most element under a screen point that catches pointer input, or null.
  SceneObject* HitTest(Vec2 screenPoint);
  // The button a press at this point would go to (an interactable one, front-most), or null.
  UIButton* ButtonAt(Vec2 screenPoint);

 private:
  World& world_;
  Vec2 screen_ = kReferenceResolution;
  DrawList list_;
  // Elements that catch pointer input, back to front, from the last layout: each outermost
  // element's tree has a slot per element in it, the first of which are in use.
  std::vector<Ref<UIRect>> catchers_;
  // What the last layout of each tree read, to tell which trees the next one must walk.
  std::unique_ptr<UiLayoutRecord> record_;
  // The outermost elements, in their draw order, then the hierarchy's; true when the list was
  // collected again (the world's structure or an outermost draw order changed).
  bool CollectOutermost();
  // Kept with the world's structure stamp it was collected at, and the draw orders it was
  // sorted by.
  std::vector<UIRect*> rootRects_;
  std::vector<int> rootOrders_;
  bool rootsValid_ = false;
  uint64_t rootsStamp_ = 0;
};

// The window, for game code.
class Screen {
 public:
  static float Width();
  static float Height();
};

}  // namespace engine
