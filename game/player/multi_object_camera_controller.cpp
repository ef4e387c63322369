/*
 * Each physics step gathers the positions of the followed objects that still exist, eases the
 * camera towards the middle of their bounding box plus an offset, and blends the field of view
 * towards a value taken from their spread.
 */
#include "game/player/multi_object_camera_controller.h"

#include <algorithm>

#include "engine/motion/smooth_damp.h"
#include "engine/view/camera.h"

namespace game {

std::vector<engine::Vec3> MultiObjectCameraController::Positions() const {
  std::vector<engine::Vec3> out;
  out.reserve(objectsToFollow.size());
  for (const auto& o : objectsToFollow)
    if (engine::SceneObject* obj = o.Get()) out.push_back(obj->transform().Position());
  return out;
}

namespace {

struct Box {
  engine::Vec3 min, max;
};

Box Bounds(const std::vector<engine::Vec3>& points) {
  // Needs at least one point; both callers return early on an empty list.
  Box b{points.front(), points.front()};
  for (const engine::Vec3& p : points) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

}  // namespace

engine::Vec3 MultiObjectCameraController::GetCenterPoint() const {
  std::vector<engine::Vec3> points = Positions();
  if (points.empty()) return transform().Position();
  if (points.size() == 1) return points.front() + offSet;
  Box b = Bounds(points);
  // The middle of the box, not the average: x values 0, 1 and 10 give 5, so a cluster does not
  // pull the view.
  return (b.min + b.max) * 0.5f + offSet;
}

float MultiObjectCameraController::GetGreatestDistance() const {
  std::vector<engine::Vec3> points = Positions();
  if (points.empty()) return 0;
  Box b = Bounds(points);
  return b.max.x - b.min.x;
}

float MultiObjectCameraController::CalculateZoom() const {
  float d = GetGreatestDistance();
  // With the defaults a spread of 20 gives 60 and one of 50 gives 90, but anything above 50 drops
  // to 10.
  if (d > zoomLimiter) return maxZoom;
  return d + minZoom;
}

void MultiObjectCameraController::OnStart() {
  cam = object().Get<engine::Camera>();
}

void MultiObjectCameraController::OnPhysicsStep() {
  // Without this an empty group would still pull the field of view towards minZoom.
  if (Positions().empty()) return;
  float dt = engine::Time::FrameTime();
  engine::Vec3 centre = GetCenterPoint();
  transform().SetPosition(engine::SmoothDamp(transform().Position(), centre, velocity, smoothTime,
                                             engine::kNoSpeedLimit, dt));
  float zoom = CalculateZoom();
  if (engine::Camera* c = cam.Get()) {
    float fov = c->FieldOfView();
    // The clamp keeps a long step from overshooting. At dt 0.02 and speed 1.5, t is 0.03, so 60
    // heading for 90 becomes 60.9.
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
