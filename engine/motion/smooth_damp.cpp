#include "engine/motion/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A spring with damping ratio 1, integrated exactly for the step; the exponential is the usual
// third-order approximation, good to a fraction of a percent for any step a game takes.
float Decay(float omega, float deltaTime) {
  float x = omega * deltaTime;
  return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float decay = Decay(omega, deltaTime);
  float change = current - target;
  float goal = target;
  float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Past the goal: stop on it rather than swing back.
  if ((goal - current > 0) == (out > goal)) {
    out = goal;
    velocity = (out - goal) / deltaTime;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float decay = Decay(omega, deltaTime);
  Vec3 change = current - target;
  Vec3 goal = target;
  float maxChange = maxSpeed * smoothTime;
  float len2 = glm::dot(change, change);
  if (std::isfinite(maxChange) && len2 > maxChange * maxChange)
    change *= maxChange / std::sqrt(len2);
  Vec3 aim = current - change;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 out = aim + (change + temp) * decay;
  if (glm::dot(goal - current, out - goal) > 0) {
    out = goal;
    velocity = Vec3(0);
  }
  return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine
