#pragma once
// While the hero carries a catch, the hospital's way in shows from wherever the camera looks: a
// glowing ring and an arrow on the ground at the door and a pale beam above it. Gone when the
// claw is empty. It breathes gently, or stands still with reduce motion. While the door is
// outside the picture an arrow at the screen's edge points the way to it.
#include "engine/core/engine.h"

namespace engine {
class UIImage;
}

namespace game {

class DoorGuide : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> guide;
  engine::Ref<engine::SceneObject> arrow;
  float pulseSeconds = 0.9f;
  float arrowTravel = 0.5f;  // metres the arrow slides toward the door and back
  // The arrow at the screen's edge, and how far inside the edges (canvas units) it stays.
  engine::Ref<engine::UIImage> edgeArrow;
  float edgeMargin = 90;
  float edgeTopInset = 300;

  bool Shown() const;
  bool EdgeArrowShown() const;

  void OnCreate() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void PlaceEdgeArrow(bool carrying);
  engine::Vec3 arrowRest_{0};
  float age_ = 0;
};

}  // namespace game
