#include "game/player/player_movement.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/motion/animation_controller.h"
#include "engine/physics/physics.h"

namespace game {

namespace {

constexpr float kStillSquared = 1e-10f;

}  // namespace

engine::Body* PlayerMovement::Body() const {
  return body.Get();
}

void PlayerMovement::SetBody(engine::Body* b) {
  body = b;
}

void PlayerMovement::SetAnimationSpeed(float speed) {
  if (engine::AnimationController* a = playerCharacterAnimator.Get()) a->speed = speed;
}

void PlayerMovement::Move(const engine::Vec3& direction) {
  engine::Body* b = body.Get();
  if (!b || !info) return;
  // The step time is in the product on purpose: the tuning's speeds were set with it there.
  b->SetVelocity(direction * info->movementSpeed * speedMultiplier * engine::Time::StepTime());
  SetAnimationSpeed(glm::length(direction));
}

void PlayerMovement::Rotate(const engine::Vec3& direction) {
  engine::Body* b = body.Get();
  if (!b || !info) return;
  if (glm::length(direction) < kTurnThreshold) {
    // Nothing else takes a written spin back off the body: left alone, a turn cut short by
    // centring the stick goes on for a whole revolution and the next throw flies wherever the
    // hero happens to face then.
    engine::Vec3 w = b->AngularVelocity();
    if (glm::dot(w, w) >= kStillSquared) b->SetAngularVelocity(engine::Vec3(0));
    return;
  }
  engine::Quat target = engine::LookRotation(direction, engine::Vec3(0, 1, 0));
  engine::Quat delta = target * glm::inverse(b->transform().Rotation());
  // Angle and axis read straight off the quaternion: 0..360 degrees, so a delta stored with a
  // negative w comes out above 180 and is brought back below.
  engine::Vec3 v(delta.x, delta.y, delta.z);
  float s = glm::length(v);
  float degrees = glm::degrees(2 * std::atan2(s, delta.w));
  engine::Vec3 turnAxis = s > 1e-7f ? v / s : engine::Vec3(0, 1, 0);
  // The shorter way round: a quarter turn left rather than three quarters right.
  if (degrees > 180) degrees -= 360;
  angle = glm::radians(degrees);
  axis = turnAxis;
  engine::Vec3 wanted = axis * angle / engine::Time::StepTime() * info->rotationSpeed * catchUp;
  engine::Vec3 change = wanted - b->AngularVelocity();
  // As a velocity change, so the rotation locks (which hold against contacts) let it through
  // and mass plays no part.
  if (glm::length(change) > kSpinThreshold) b->AddTorque(change, engine::ForceMode::VelocityChange);
}

void PlayerMovement::ResetMovement() {
  SetAnimationSpeed(0);
  engine::Body* b = body.Get();
  if (!b) return;
  engine::Vec3 v = b->Velocity();
  if (glm::dot(v, v) >= kStillSquared) {
    b->SetVelocity(engine::Vec3(0));
    SetAnimationSpeed(0);
  }
  engine::Vec3 w = b->AngularVelocity();
  if (glm::dot(w, w) >= kStillSquared) b->SetAngularVelocity(engine::Vec3(0));
}

void PlayerMovement::Describe(engine::Fields& f) {
  f("catchUp", catchUp);
  f("info", info);
  f("playerCharacterAnimator", playerCharacterAnimator);
  f("speedMultiplier", speedMultiplier);
}

void PlayerMovement::Validate(engine::FieldProblems& problems) const {
  if (!info) problems.push_back({"info", "the hero needs its movement tuning"});
}

}  // namespace game
