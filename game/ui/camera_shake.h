#pragma once
// A short shake of the camera it sits on, after the camera has followed the hero for the frame
// (it comes after the CameraController on the same object). The offset is taken off again
// before the next follow, so the follow never drifts with it. Measured in real time, so a
// hit-stop does not stretch it; none at all with reduce motion.
#include "engine/core/engine.h"

namespace game {

class CameraShake : public engine::Component {
 public:
  float frequency = 24;  // shakes a second

  // A shake of `amplitude` metres fading to nothing over `seconds`; a stronger one under way
  // is kept.
  void Shake(float amplitude, float seconds);
  // The offset given to the camera this frame.
  engine::Vec3 Offset() const { return applied_; }

  void OnFrameUpdate() override;
  void OnLateFrameUpdate() override;
  void OnDisable() override;
  void Describe(engine::Fields& f) override { f("frequency", frequency); }

 private:
  void TakeOff();
  engine::Vec3 applied_{0};
  float amplitude_ = 0;
  float duration_ = 0;
  float left_ = 0;
  float phase_ = 0;
};

}  // namespace game
