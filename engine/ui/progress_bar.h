#pragma once
// ProgressBar: a bar that moves toward its target fill at a steady pace and shows the value
// it has reached on an image's fill amount. It runs on unscaled time, so it still settles
// while play is paused or slowed behind a panel.
#include "engine/core/component.h"

namespace engine {

class UIImage;

class ProgressBar : public Component {
 public:
  // The value shown or being moved to, 0..1.
  float targetFill = 1;
  // Fill per second while moving.
  float speed = 1.5f;
  // The image whose fill amount shows the bar; the UIImage on this object when empty.
  Ref<UIImage> fillImage;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
  void OnEnable() override;
  void OnFrameUpdate() override;

  float TargetFill() const { return targetFill; }
  // Clamped to 0..1.
  void SetTargetFill(float fill);
  // Jumps there at once (level start).
  void SetFillImmediately(float fill);
  float DisplayedFill() const { return displayed_; }
  // Advances the shown value by dt seconds (the frame update does this).
  void Advance(float dt);

 private:
  UIImage* Image() const;
  float displayed_ = 1;
  bool initialised_ = false;
};

}  // namespace engine
