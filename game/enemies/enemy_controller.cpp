#include "game/enemies/enemy_controller.h"

#include <glm/geometric.hpp>

#include "engine/motion/animation_controller.h"
#include "engine/motion/smooth_damp.h"
#include "engine/physics/physics.h"
#include "game/enemies/enemy_control_settings.h"
#include "game/enemies/rigidbody_controller.h"

namespace game {

namespace {
// Enemies stop within this distance of the target's origin, and stop turning within the second.
constexpr float kStopDistance = 1;
constexpr float kTurnDistance = 0.1f;
}  // namespace

void EnemyController::Describe(engine::Fields& f) {
  f("settings", settings);
  f("SpeedMultiplier", SpeedMultiplier);
  f("target", target);
}

void EnemyController::Validate(engine::FieldProblems& problems) const {
  if (!settings) problems.push_back({"settings", "needs an EnemyControlSettings asset"});
}

void EnemyController::OnCreate() {
  bodyHandler = object().Get<RigidbodyController>();
  enemyAnimator = object().Get<engine::AnimationController>();
  GetMovementInfo();
}

void EnemyController::GetMovementInfo() {
  if (!settings) return;
  moveSpeed = settings->speed;
  turnSmoothTime = settings->smoothTime;
}

void EnemyController::EnemyControl() {
  direction = target ? target->transform().Position() - transform().Position() : engine::Vec3(0);
  Move();
  Rotate();
}

void EnemyController::Move() {
  float length = glm::length(direction);
  if (length < kStopDistance || !settings || !bodyHandler) return;
  engine::Vec3 step =
      direction / length * settings->speed * SpeedMultiplier * engine::Time::FrameTime();
  bodyHandler->Body().MoveTo(transform().Position() + step);
}

void EnemyController::Rotate() {
  if (glm::length(direction) < kTurnDistance) return;
  targetAngle = engine::HeadingDegrees(direction);
  float current = transform().EulerAngles().y;
  float smoothTime = moveSpeed > 0 ? turnSmoothTime / moveSpeed : 0;
  yAngle = engine::SmoothDampAngle(current, targetAngle, currentVelocity, smoothTime,
                                   engine::kNoSpeedLimit, engine::Time::FrameTime());
  transform().SetRotation(engine::EulerDegrees(engine::Vec3(0, yAngle, 0)));
}

}  // namespace game
