#pragma once
// Critically damped smoothing toward a moving target: the enemies' turning and the cameras'
// follow. `velocity` is the caller's state, carried from one call to the next. The result never
// overshoots the target; a deltaTime of 0 (a paused game) changes nothing.
#include <limits>

#include "engine/core/math.h"

namespace engine {

inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed, float deltaTime);
// Degrees. Heads for the target along the shorter arc: from 170 toward -170 it goes on to 190.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);

}  // namespace engine
