#include "engine/motion/animation_clip.h"

#include <algorithm>

#include "engine/core/registry.h"

namespace engine {

Vec3 AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
  return Between(static_cast<size_t>(next - keys.begin()), time);
}

Vec3 AnimationCurve::Evaluate(float time, uint32_t& cursor) const {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Here keys.front().time < time < keys.back().time, so the first key later than `time` (the
  // one upper_bound finds) has an index in [1, size - 1], and each walk below stops inside it.
  size_t next = std::clamp<size_t>(cursor, 1, keys.size() - 1);
  while (keys[next].time <= time) ++next;
  while (keys[next - 1].time > time) --next;
  cursor = static_cast<uint32_t>(next);
  return Between(next, time);
}

// From the key before `next` toward `next`, whose times enclose `time`.
Vec3 AnimationCurve::Between(size_t next, float time) const {
  const CurveKey& b = keys[next];
  const CurveKey& a = keys[next - 1];
  float span = b.time - a.time;
  float u = span > 0 ? (time - a.time) / span : 1;
  switch (interpolation) {
    case CurveInterpolation::Step:
      return a.value;
    case CurveInterpolation::Smooth:
      u = u * u * (3 - 2 * u);
      break;
    case CurveInterpolation::Linear:
      break;
  }
  return a.value + (b.value - a.value) * u;
}

float AnimationClip::Length() const {
  if (length > 0) return length;
  float end = 0;
  for (const AnimationCurve& c : curves)
    if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
  for (const AnimationEvent& e : events) end = std::max(end, e.time);
  return end;
}

static bool AnyComponentDeclares(const std::string& operation) {
  for (const auto& [name, type] : Registry::Global().Components())
    if (type->FindOperation(operation)) return true;
  return false;
}

void AnimationClip::Validate(FieldProblems& problems) const {
  if (length < 0) problems.push_back({"length", "must not be negative"});
  for (size_t i = 0; i < curves.size(); ++i) {
    const AnimationCurve& c = curves[i];
    std::string at = "curves/" + std::to_string(i) + "/keys";
    if (c.keys.empty()) problems.push_back({at, "a curve needs at least one key"});
    for (size_t k = 1; k < c.keys.size(); ++k) {
      if (c.keys[k].time <= c.keys[k - 1].time) {
        problems.push_back({at + "/" + std::to_string(k),
                            "keys must be sorted by time, each later than the one before"});
        break;
      }
    }
    if (!c.keys.empty() && c.keys.front().time < 0)
      problems.push_back({at + "/0/time", "must not be negative"});
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const AnimationEvent& e = events[i];
    std::string at = "events/" + std::to_string(i);
    if (e.time < 0) problems.push_back({at + "/time", "must not be negative"});
    if (i > 0 && e.time < events[i - 1].time)
      problems.push_back({at + "/time", "events must be sorted by time"});
    if (e.operation.empty()) {
      problems.push_back({at + "/operation", "an event must name an operation"});
    } else if (!AnyComponentDeclares(e.operation)) {
      problems.push_back(
          {at + "/operation", "no component type declares the operation \"" + e.operation + "\""});
    }
  }
}

}  // namespace engine
