#include "engine/ui/ui_rect.h"

#include <cstring>
#include <string>

#include "engine/core/live_list.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

bool InUnit(const Vec2& v) {
  return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

// Solves a * x + b * y = v for (x, y); zero when the axes are degenerate (a zero scale).
Vec2 Solve(const Vec2& a, const Vec2& b, const Vec2& v) {
  float det = a.x * b.y - a.y * b.x;
  if (std::abs(det) < 1e-12f) return {0, 0};
  return {(v.x * b.y - v.y * b.x) / det, (a.x * v.y - a.y * v.x) / det};
}

}  // namespace

void UIRect::Describe(Fields& f) {
  f("anchorMin", anchorMin);
  f("anchorMax", anchorMax);
  f("pivot", pivot);
  f("size", size);
  f("anchoredPosition", anchoredPosition);
  f("clipChildren", clipChildren);
  f("drawOrder", drawOrder);
}

void UIRect::Validate(FieldProblems& problems) const {
  if (!InUnit(anchorMin)) problems.push_back({"anchorMin", "anchors must be within 0..1"});
  if (!InUnit(anchorMax)) problems.push_back({"anchorMax", "anchors must be within 0..1"});
  if (anchorMax.x < anchorMin.x || anchorMax.y < anchorMin.y)
    problems.push_back({"anchorMax", "anchorMax must not be left of or below anchorMin"});
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y))
    problems.push_back({"pivot", "the pivot must be a finite number pair"});
  bool stretchX = anchorMin.x != anchorMax.x, stretchY = anchorMin.y != anchorMax.y;
  if ((!stretchX && size.x < 0) || (!stretchY && size.y < 0))
    problems.push_back({"size", "a size cannot be negative unless the element stretches"});
}

void UIRect::OnEnable() {
  // Listed for the layout, which then walks the UI instead of every object in the scene.
  world()->GetService<LiveList<UIRect>>().Add(*this);
}

void UIRect::SetScreenPosition(Vec2 screenPoint) {
  const Vec2 placed =
      Solve(layout_.parentAxisX, layout_.parentAxisY, screenPoint - layout_.anchorPoint);
  const Vec2 delta = screenPoint - layout_.pivot;
  // Where the transform goes, worked out as Transform::SetPosition does.
  Transform& t = transform();
  Vec3 local = t.LocalPosition();
  if (layout_.transformSynced) {
    // The parent's matrix once for the read and the inverse (each would walk the chain): the
    // same sums as Transform::Position and WorldToLocal.
    const Transform* up = t.Parent();
    if (up) {
      const Mat4 parentWorld = up->LocalToWorld();
      const Vec3 world(screenPoint, Vec3(parentWorld * Vec4(t.LocalPosition(), 1)).z);
      local = Vec3(glm::inverse(parentWorld) * Vec4(world, 1));
    } else {
      local = Vec3(screenPoint, t.LocalPosition().z);
    }
  }
  // An element put where it already is (a label over something that stands still, placed
  // every frame) changes nothing: the last layout stands, and the next one need not run again.
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (same(placed, anchoredPosition) && same(delta, Vec2(0)) && same(local, t.LocalPosition()))
    return;
  anchoredPosition = placed;
  // Keep the cached layout in step until the next one, so reads in the same frame agree.
  inputs_.valid = false;
  layout_.pivot += delta;
  layout_.rect.min += delta;
  layout_.rect.max += delta;
  if (layout_.transformSynced) {
    t.SetLocalPosition(local);
    layout_.syncedLocalPosition = t.LocalPosition();
  }
}

bool UIRect::Contains(Vec2 screenPoint) const {
  if (layout_.clipped && !layout_.clip.Contains(screenPoint)) return false;
  const Vec2 &a = layout_.axisX, &b = layout_.axisY;
  if (std::abs(a.x * b.y - a.y * b.x) < 1e-12f) return false;  // scaled to nothing
  Vec2 q = Solve(layout_.axisX, layout_.axisY, screenPoint - layout_.pivot);
  Vec2 lo = layout_.localMin, hi = layout_.localMin + layout_.localSize;
  const float eps = 1e-4f;
  return q.x >= lo.x - eps && q.x <= hi.x + eps && q.y >= lo.y - eps && q.y <= hi.y + eps;
}

}  // namespace engine
