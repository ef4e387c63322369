/*
 * Adds a fading offset to the camera late in the frame and subtracts the same amount early in the
 * next. What was added is kept in applied_, so it comes off once.
 */
#include "game/ui/camera_shake.h"

#include <cmath>

#include "game/ui/reduce_motion.h"

namespace game {

void CameraShake::Shake(float amplitude, float seconds) {
  if (seconds <= 0) return;
  // The strength left in the running shake: 0.4 over 0.2 s with 0.1 s to go counts as 0.2, so 0.15
  // is ignored and 0.3 takes over.
  float now = duration_ > 0 ? amplitude_ * left_ / duration_ : 0;
  if (amplitude < now) return;
  amplitude_ = amplitude;
  duration_ = left_ = seconds;
}

void CameraShake::TakeOff() {
  if (applied_ == engine::Vec3(0)) return;
  transform().SetPosition(transform().Position() - applied_);
  applied_ = engine::Vec3(0);
}

void CameraShake::OnFrameUpdate() {
  TakeOff();
}

void CameraShake::OnDisable() {
  TakeOff();
  left_ = 0;
}

void CameraShake::OnLateFrameUpdate() {
  TakeOff();
  if (left_ <= 0) return;
  float dt = engine::Time::UnscaledFrameTime();
  left_ -= dt;
  phase_ += dt * frequency * 6.2831853f;
  if (left_ <= 0 || ReduceMotion()) {
    left_ = 0;
    return;
  }
  float a = amplitude_ * left_ / duration_;
  // Two frequencies that never line up, so it reads as a jolt rather than a swing.
  applied_ = engine::Vec3(std::sin(phase_) * a, 0, std::cos(phase_ * 1.37f) * a * 0.6f);
  transform().SetPosition(transform().Position() + applied_);
}

}  // namespace game
