#include "engine/motion/animation_clip.h"

#include <algorithm>
#include <cmath>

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

namespace {

// The value of `curve` between keys a and b at fraction u of the way, as Between makes it.
Vec3 Blend(const AnimationCurve& curve, const CurveKey& a, const CurveKey& b, float u) {
  if (curve.interpolation == CurveInterpolation::Step) return a.value;
  if (curve.interpolation == CurveInterpolation::Smooth) u = u * u * (3 - 2 * u);
  return a.value + (b.value - a.value) * u;
}

// The turn a pose of these Euler angles stores.
Quat Turn(const Vec3& degrees) {
  return glm::normalize(EulerDegrees(degrees));
}

// The angle between two turns, in degrees.
double DegreesBetween(const Quat& p, const Quat& q) {
  double s = glm::dot(p, q) < 0 ? -1 : 1;
  double dw = p.w - s * q.w, dx = p.x - s * q.x, dy = p.y - s * q.y, dz = p.z - s * q.z;
  double aw = p.w + s * q.w, ax = p.x + s * q.x, ay = p.y + s * q.y, az = p.z + s * q.z;
  double apart = std::sqrt(dw * dw + dx * dx + dy * dy + dz * dz);
  double along = std::sqrt(aw * aw + ax * ax + ay * ay + az * az);
  return 2 * std::atan2(apart, along) * 180 / 3.14159265358979323846;
}

}  // namespace

void BakedRotations::Bake(const std::vector<AnimationCurve>& from) {
  curves.assign(from.size(), Curve{});
  spans.clear();
  samples.clear();
  std::vector<Quat> made;
  for (size_t c = 0; c < from.size(); ++c) {
    const AnimationCurve& curve = from[c];
    if (curve.property != CurveProperty::Rotation) continue;
    Curve& out = curves[c];
    out.step = curve.interpolation == CurveInterpolation::Step;
    out.firstSpan = static_cast<uint32_t>(spans.size());
    out.firstSample = static_cast<uint32_t>(samples.size());
    if (curve.keys.empty()) {
      samples.push_back(Quat(1, 0, 0, 0));
      out.lastSample = out.firstSample;
      continue;
    }
    samples.push_back(Turn(curve.keys.front().value));
    for (size_t k = 0; k + 1 < curve.keys.size(); ++k) {
      const CurveKey& a = curve.keys[k];
      const CurveKey& b = curve.keys[k + 1];
      // A span no time falls in is never asked for.
      if (!(b.time > a.time)) continue;
      // Samples at j / n of the way for j = 0..n (the last one is key b's own turn), as many as
      // keep every blend between neighbours within the tolerance; the error of a blend falls
      // with the square of the number of samples, which guides the next guess.
      uint32_t n = 1;
      for (;;) {
        made.clear();
        for (uint32_t j = 0; j <= n; ++j) {
          Quat q = j == n ? Turn(b.value) : Turn(Blend(curve, a, b, static_cast<float>(j) / n));
          if (!made.empty() && glm::dot(made.back(), q) < 0) q = -q;
          made.push_back(q);
        }
        if (out.step) break;
        // Neighbours far apart also leave the blend's length off after the one Newton step
        // (that error falls with the fourth power of the number of samples).
        constexpr double kLengthTolerance = 3e-7;
        double worst = 0, longest = 0;
        for (uint32_t j = 0; j < n; ++j) {
          for (float w : {0.25f, 0.5f, 0.75f}) {
            Quat want = Turn(Blend(curve, a, b, (j + w) / n));
            Quat got = BlendSamples(made[j], made[j + 1], w);
            worst = std::max(worst, DegreesBetween(want, got));
            longest = std::max(longest, std::abs(static_cast<double>(glm::length(got)) - 1));
          }
        }
        constexpr uint32_t kMost = 4096;
        if ((worst <= kToleranceDegrees && longest <= kLengthTolerance) || n >= kMost) break;
        double grow = std::max(std::sqrt(worst / kToleranceDegrees),
                               std::sqrt(std::sqrt(longest / kLengthTolerance))) *
                      1.1;
        n = std::min(kMost, std::max(n + 1, static_cast<uint32_t>(std::ceil(n * grow))));
      }
      spans.push_back(
          {a.time, b.time, n / (b.time - a.time), static_cast<uint32_t>(samples.size()), n});
      samples.insert(samples.end(), made.begin(), made.end());
    }
    out.spans = static_cast<uint32_t>(spans.size()) - out.firstSpan;
    out.lastSample = static_cast<uint32_t>(samples.size());
    samples.push_back(Turn(curve.keys.back().value));
  }
}

const BakedRotations& AnimationClip::Rotations() const {
  // A curve added after the first bake (a clip put together in code) is taken up.
  if (!baked_ || rotations_.curves.size() != curves.size()) {
    rotations_.Bake(curves);
    baked_ = true;
  }
  return rotations_;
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
