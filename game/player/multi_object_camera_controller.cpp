/*
 * Each physics step eases the camera toward the middle of the followed group's box plus offSet,
 * and its field of view toward a value taken from the group's width. With nobody left to follow,
 * both stay as they are.
 */
#include "game/player/multi_object_camera_controller.h"

#include <algorithm>

#include "engine/motion/smooth_damp.h"
#include "engine/view/camera.h"

namespace game {

MultiObjectCameraController::Group MultiObjectCameraController::Followed() const {
  Group g;
  for (const auto& o : objectsToFollow) {
    engine::SceneObject* obj = o.Get();
    if (!obj) continue;
    const engine::Vec3 p = obj->transform().Position();
    // The first object sets both corners; starting from the zero defaults would stretch the box to
    // the world origin.
    g.min = g.count ? glm::min(g.min, p) : p;
    g.max = g.count ? glm::max(g.max, p) : p;
    ++g.count;
  }
  return g;
}

engine::Vec3 MultiObjectCameraController::GetCenterPoint() const {
  const Group g = Followed();
  if (g.count == 0) return transform().Position();
  return (g.min + g.max) * 0.5f + offSet;
}

float MultiObjectCameraController::GetGreatestDistance() const {
  const Group g = Followed();
  return g.count == 0 ? 0 : g.max.x - g.min.x;
}

float MultiObjectCameraController::CalculateZoom() const {
  float d = GetGreatestDistance();
  // The result is a field of view. With the defaults, a spread of 30 gives 70 and 50 gives 90, but
  // 51 gives 10.
  if (d > zoomLimiter) return maxZoom;
  return d + minZoom;
}

void MultiObjectCameraController::OnStart() {
  cam = object().Get<engine::Camera>();
}

void MultiObjectCameraController::OnPhysicsStep() {
  if (Followed().count == 0) return;
  float dt = engine::Time::FrameTime();
  engine::Vec3 centre = GetCenterPoint();
  transform().SetPosition(engine::SmoothDamp(transform().Position(), centre, velocity, smoothTime,
                                             engine::kNoSpeedLimit, dt));
  float zoom = CalculateZoom();
  if (engine::Camera* c = cam.Get()) {
    float fov = c->FieldOfView();
    // The share of the gap closed this step: 0.02 s at speed 1.5 closes 3%. The clamp keeps a long
    // frame from overshooting.
    float t = std::clamp(dt * fovChangeSpeed, 0.f, 1.f);
    c->SetFieldOfView(fov + (zoom - fov) * t);
  }
}

void MultiObjectCameraController::Describe(engine::Fields& f) {
  f("objectsToFollow", objectsToFollow);
  f("smoothTime", smoothTime);
  f("minZoom", minZoom);
  f("maxZoom", maxZoom);
  f("zoomLimiter", zoomLimiter);
  f("offSet", offSet);
  f("fovChangeSpeed", fovChangeSpeed);
}

}  // namespace game
