#pragma once
// WorldAnchor keeps a UI element over a point in the world: the element's object is placed in
// the scene (a health bar as a child of the landmark), and every frame its rectangle is moved so
// that its pivot sits where the main camera sees that 3D parent's position plus `offset`.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class UIRect;

class WorldAnchor : public Component {
 public:
  Vec3 offset{0, 0, 0};  // world units from the position of the nearest non-UI ancestor
  // Canvas units at the top of the screen that the element stays below (a HUD bar there).
  float topMargin = 0;

  void Describe(Fields& f) override {
    f("offset", offset);
    f("topMargin", topMargin);
  }
  void OnLateFrameUpdate() override;
  // Moves the element now (the late update does this every frame).
  void Place();

 private:
  // The element and the object it is held over, as found while the world's structure stood as
  // it does now (neither changes unless something is added, removed or moved in the hierarchy).
  UIRect* rect_ = nullptr;
  Transform* anchor_ = nullptr;
  bool found_ = false;
  uint64_t foundStamp_ = 0;
};

}  // namespace engine
