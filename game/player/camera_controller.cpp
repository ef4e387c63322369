/*
 * Eases the camera towards the hero's position plus an offset, late in the frame. Offset and
 * smoothing time are copied from the settings on creation.
 */
#include "game/player/camera_controller.h"

#include "engine/motion/smooth_damp.h"

namespace game {

void CameraController::GetMovementInfo() {
  if (!settings) return;
  smoothTime = settings->followSmoothTime;
  offSet = settings->followOffset;
}

void CameraController::OnCreate() {
  GetMovementInfo();
}

void CameraController::OnLateFrameUpdate() {
  engine::SceneObject* target = player.Get();
  if (!target) return;
  // With the default offset (0, 14, -9), a hero at (5, 0, 3) puts the goal at (5, 14, -6).
  targetPos = target->transform().Position() + offSet;
  // currentVelocity carries the smoothing state from frame to frame; resetting it would make the
  // motion jerk.
  tempPos = engine::SmoothDamp(transform().Position(), targetPos, currentVelocity, smoothTime,
                               engine::kNoSpeedLimit, engine::Time::FrameTime());
  transform().SetPosition(tempPos);
}

void CameraController::Describe(engine::Fields& f) {
  f("settings", settings);
  f("player", player);
}

void CameraController::Validate(engine::FieldProblems& problems) const {
  if (!settings) problems.push_back({"settings", "the follow camera needs its settings"});
}

void CameraController::ValidateReferences(engine::FieldProblems& problems) const {
  if (!player) problems.push_back({"player", "the follow camera needs the hero to follow"});
}

}  // namespace game
