#pragma once
// Vector, rotation and colour types shared by the whole program. Metres, y up, +z forward;
// a rotation of +θ about y turns +z toward +x. Angles in the API are degrees.
#include <cmath>
#include <cstdint>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
};

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

inline constexpr float kDegToRad = 3.14159265358979f / 180.f;
inline constexpr float kRadToDeg = 180.f / 3.14159265358979f;

// Euler angles in degrees, applied z, then x, then y (yaw last), as a level designer expects.
// Most turns are about one axis (a heading, an arm's swing): an angle of zero is no turn, and
// multiplying by one would change nothing, so only the others are made and multiplied.
inline Quat EulerDegrees(const Vec3& deg) {
  Quat q(1, 0, 0, 0);
  if (deg.y != 0) q = glm::angleAxis(deg.y * kDegToRad, Vec3(0, 1, 0));
  if (deg.x != 0) q = q * glm::angleAxis(deg.x * kDegToRad, Vec3(1, 0, 0));
  if (deg.z != 0) q = q * glm::angleAxis(deg.z * kDegToRad, Vec3(0, 0, 1));
  return q;
}

// The inverse of EulerDegrees, each angle in [0, 360).
Vec3 ToEulerDegrees(const Quat& q);

// Heading of a direction on the ground plane, in degrees (0 = +z, 90 = +x).
inline float HeadingDegrees(const Vec3& dir) {
  return std::atan2(dir.x, dir.z) * kRadToDeg;
}

// Rotation whose +z points along forward, with up as close to the given up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// Wraps an angle difference into (-180, 180].
float DeltaAngle(float from, float to);

}  // namespace engine
