#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec3 ToEulerDegrees(const Quat& q) {
  // Rotation matrix columns of q = qy * qx * qz; recover x from the forward axis's height.
  glm::mat3 m = glm::mat3_cast(q);
  Vec3 fwd = m[2], up = m[1], right = m[0];
  float sx = std::clamp(-fwd.y, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(fwd.x, fwd.z);
    z = std::atan2(right.y, up.y);
  } else {
    // Looking straight up or down: yaw and roll are the same axis; put it all in yaw.
    y = std::atan2(-right.z, right.x);
    z = 0;
  }
  auto wrap = [](float d) {
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    return d >= 359.9995f ? 0.f : d;
  };
  return {wrap(x * kRadToDeg), wrap(y * kRadToDeg), wrap(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float DeltaAngle(float from, float to) {
  // fmod is exact. Under a whole turn it gives the difference back as it is; under two turns
  // (and not on one, where it keeps the sign of a zero) it takes one turn off, a subtraction
  // that is exact there too. Nearly every call (every zombie's turn, every step) is one of the
  // two and skips the call.
  float d = to - from;
  float size = std::abs(d);
  if (size > 360.f && size < 720.f)
    d = d > 0 ? d - 360.f : d + 360.f;
  else if (!(size < 360.f))
    d = std::fmod(d, 360.f);
  if (d <= -180.f) d += 360.f;
  if (d > 180.f) d -= 360.f;
  return d;
}

}  // namespace engine
