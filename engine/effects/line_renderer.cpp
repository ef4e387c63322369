/*
 * Stores, checks and hands out the points of a line. The points stay as they were given and
 * WorldPoints() applies the object's transform on each call, so a moved object needs no update
 * here.
 */
#include "engine/effects/line_renderer.h"

#include "engine/core/scene_object.h"

namespace engine {

void LineRenderer::Describe(Fields& f) {
  f("points", points);
  f("width", width);
  f("color", color);
  f("useWorldSpace", useWorldSpace);
  f("visible", visible);
}

void LineRenderer::Validate(FieldProblems& problems) const {
  if (points.size() < 2) problems.push_back({"points", "a line needs at least two points"});
  // Written as a negation so that NaN is refused too.
  if (!(width >= 0)) problems.push_back({"width", "a line width cannot be negative"});
}

void LineRenderer::SetPositionCount(int n) {
  // Added points repeat the last one, so growing leaves the line's shape unchanged.
  points.resize(n > 0 ? n : 0, points.empty() ? Vec3(0) : points.back());
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index >= 0 && index < PositionCount()) points[index] = p;
}

std::vector<Vec3> LineRenderer::WorldPoints() const {
  if (useWorldSpace) return points;
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (const Vec3& p : points) out.push_back(transform().TransformPoint(p));
  return out;
}

}  // namespace engine
