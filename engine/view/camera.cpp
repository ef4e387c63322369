/*
 * Converts points between the world and screen pixels for a perspective camera, and finds the main
 * camera. World to screen goes through the view and projection matrices, each worked out again
 * when the inputs stored beside it differ; screen to world skips both and works from the field of
 * view and the transform. The overloads without a size take the current world's screen. Main finds
 * a camera only after OnEnable has put it in the LiveList.
 */
#include "engine/view/camera.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/live_list.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_service.h"

namespace engine {

namespace {

// With no world or no UI service the reference size stands in, giving an aspect of 1080 / 1920 =
// 0.5625.
Vec2 CurrentScreen() {
  if (World* w = World::Current())
    if (UiService* ui = w->FindService<UiService>()) return ui->ScreenSize();
  return kReferenceResolution;
}

}  // namespace

void Camera::Describe(Fields& f) {
  f("fieldOfView", fieldOfView);
  f("nearClip", nearClip);
  f("farClip", farClip);
  f("isMain", isMain);
  f("backgroundColor", backgroundColor);
}

void Camera::Validate(FieldProblems& problems) const {
  if (!(fieldOfView > 0 && fieldOfView < 180))
    problems.push_back({"fieldOfView", "the field of view must be between 0 and 180 degrees"});
  if (!(nearClip > 0)) problems.push_back({"nearClip", "the near clip must be above 0"});
  if (!(farClip > nearClip))
    problems.push_back({"farClip", "the far clip must be beyond the near clip"});
}

void Camera::OnEnable() {
  world()->GetService<LiveList<Camera>>().Add(*this);
}

Camera* Camera::Main() {
  World* w = World::Current();
  if (!w) return nullptr;
  // Asked for every frame by whatever follows the world on screen: a list, not a scene search.
  auto* cameras = w->FindService<LiveList<Camera>>();
  if (!cameras) return nullptr;
  // If several cameras qualify, list order decides; if none does, the result is null.
  return cameras->First([](const Camera& c) { return c.IsActiveAndEnabled() && c.isMain; });
}

Mat4 Camera::ViewMatrix() const {
  // The same while neither the camera nor anything above it moved, and it was not moved in the
  // hierarchy (which changes what is above it).
  const World* w = world();
  const uint64_t moved = transform().HierarchyStamp();
  const uint64_t structure = w ? w->StructureStamp() : 0;
  // Without a world there is no structure stamp to compare, so the matrix is worked out on every
  // call.
  if (w && view_.valid && view_.transformStamp == moved && view_.structureStamp == structure)
    return view_.matrix;
  // The camera's pose without its scale: a scaled camera object must not distort the view.
  Mat4 pose =
      glm::translate(Mat4(1), transform().Position()) * glm::mat4_cast(transform().Rotation());
  Mat4 view = glm::inverse(pose);
  view_ = {w != nullptr, moved, structure, view};
  return view;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  const CachedProjection& p = projection_;
  // Compares bits, not values: a NaN matches itself and still hits the cache, while 0 and -0 count
  // as different.
  auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (p.valid && same(p.fieldOfView, fieldOfView) && same(p.nearClip, nearClip) &&
      same(p.farClip, farClip) && same(p.aspect, aspect))
    return p.matrix;
  Mat4 projection = glm::perspectiveLH_NO(fieldOfView * kDegToRad, aspect, nearClip, farClip);
  projection_ = {true, fieldOfView, nearClip, farClip, aspect, projection};
  return projection;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return WorldToScreenPoint(world, CurrentScreen());
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
  Vec4 eye = ViewMatrix() * Vec4(world, 1);
  Vec4 clip = ProjectionMatrix(screenSize.x / screenSize.y) * eye;
  // Here clip.w equals eye.z, so a point in the camera's own plane would divide by about zero; it
  // gets the screen's centre instead.
  if (std::abs(clip.w) < 1e-9f) return {screenSize.x * 0.5f, screenSize.y * 0.5f, eye.z};
  Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
  return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, eye.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ScreenToWorldPoint(screen, CurrentScreen());
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen, Vec2 screenSize) const {
  // At depth z the picture's half height is z * tanHalf. With 60 degrees, z = 10 and a 1080 x 1920
  // screen that is 5.77, and the half width 3.25, so screen x = 1080 gives ndc.x = 1 and eye.x =
  // 3.25.
  float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
  float aspect = screenSize.x / screenSize.y;
  Vec2 ndc(screen.x / screenSize.x * 2 - 1, screen.y / screenSize.y * 2 - 1);
  Vec3 eye(ndc.x * screen.z * tanHalf * aspect, ndc.y * screen.z * tanHalf, screen.z);
  return transform().Position() + transform().Rotation() * eye;
}

}  // namespace engine
