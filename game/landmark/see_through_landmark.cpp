#include "game/landmark/see_through_landmark.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/mesh_renderer.h"
#include "engine/view/camera.h"

namespace game {

namespace {

// Heights on the hero that must stay in sight: feet, middle, head (metres above its position).
constexpr float kTargetHeights[] = {0.2f, 0.9f, 1.7f};

// Whether the segment from `a` to `b` passes through the upright cylinder of this radius
// standing on `base` and reaching `height` above it.
bool SegmentCrossesCylinder(engine::Vec3 a, engine::Vec3 b, engine::Vec3 base, float radius,
                            float height) {
  engine::Vec3 d = b - a;
  // The part of the segment within the cylinder's height.
  float t0 = 0, t1 = 1;
  float lo = base.y, hi = base.y + height;
  if (std::abs(d.y) < 1e-6f) {
    if (a.y < lo || a.y > hi) return false;
  } else {
    float ta = (lo - a.y) / d.y, tb = (hi - a.y) / d.y;
    t0 = std::max(t0, std::min(ta, tb));
    t1 = std::min(t1, std::max(ta, tb));
  }
  if (t0 > t1) return false;
  // The part within the circle, seen from above.
  engine::Vec2 p(a.x - base.x, a.z - base.z), q(d.x, d.z);
  float qq = glm::dot(q, q), pq = glm::dot(p, q), pp = glm::dot(p, p) - radius * radius;
  if (qq < 1e-12f) return pp <= 0;
  float disc = pq * pq - qq * pp;
  if (disc < 0) return false;
  float root = std::sqrt(disc);
  float c0 = (-pq - root) / qq, c1 = (-pq + root) / qq;
  return std::max(t0, c0) <= std::min(t1, c1);
}

}  // namespace

bool SeeThroughLandmark::Covers() const {
  engine::Camera* camera = engine::Camera::Main();
  engine::SceneObject* seen = target.Get();
  if (!camera || !seen) return false;
  engine::Vec3 eye = camera->transform().Position();
  engine::Vec3 at = seen->transform().Position();
  engine::Vec3 base = transform().Position();
  for (float h : kTargetHeights) {
    if (SegmentCrossesCylinder(at + engine::Vec3(0, h, 0), eye, base, radius, height)) return true;
  }
  return false;
}

void SeeThroughLandmark::OnStart() {
  if (!target) target = engine::Scene::FindWithTag("Player");
  meshes_.clear();
  // Every mesh of the landmark, as authored; the health bar and other UI have none.
  std::vector<engine::SceneObject*> open{&object()};
  while (!open.empty()) {
    engine::SceneObject* o = open.back();
    open.pop_back();
    if (auto* mesh = o->Get<engine::MeshRenderer>()) meshes_.push_back({mesh, mesh->color.a});
    for (size_t i = 0; i < o->transform().ChildCount(); ++i)
      open.push_back(&o->transform().Child(i).object());
  }
}

void SeeThroughLandmark::OnLateFrameUpdate() {
  float wanted = Covers() ? 1.f : 0.f;
  if (wanted == fade_) return;
  float step = fadeTime > 0 ? engine::Time::FrameTime() / fadeTime : 1.f;
  fade_ = wanted > fade_ ? std::min(fade_ + step, wanted) : std::max(fade_ - step, wanted);
  for (Faded& f : meshes_) {
    engine::MeshRenderer* mesh = f.mesh.Get();
    if (!mesh) continue;
    engine::Color c = mesh->color;
    c.a = f.alpha + (std::min(seeThroughAlpha, f.alpha) - f.alpha) * fade_;
    mesh->SetColor(c);
  }
}

void SeeThroughLandmark::Describe(engine::Fields& f) {
  f("target", target);
  f("radius", radius);
  f("height", height);
  f("seeThroughAlpha", seeThroughAlpha);
  f("fadeTime", fadeTime);
}

void SeeThroughLandmark::Validate(engine::FieldProblems& problems) const {
  if (radius <= 0) problems.push_back({"radius", "the landmark needs a room wider than 0"});
  if (height <= 0) problems.push_back({"height", "the landmark needs a room taller than 0"});
  if (seeThroughAlpha < 0 || seeThroughAlpha > 1)
    problems.push_back({"seeThroughAlpha", "an opacity goes from 0 to 1"});
  if (fadeTime < 0) problems.push_back({"fadeTime", "a duration cannot be negative"});
}

}  // namespace game
