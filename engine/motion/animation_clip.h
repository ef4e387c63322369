#pragma once
// AnimationClip (data asset "AnimationClip"): keyframed curves on the local position, rotation
// (Euler degrees) and scale of an object and its children, and events at times that call a named
// operation on the components of the animated object. The JSON shape is in content/README.md.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

enum class CurveProperty : int { Position, Rotation, Scale };
inline constexpr std::array<const char*, 3> kCurvePropertyNames = {"Position", "Rotation", "Scale"};
template <>
struct EnumNames<CurveProperty> {
  static constexpr std::span<const char* const> names{kCurvePropertyNames};
};

// Between two keys: a straight line, an S-shaped blend that rests on each key, or a hold.
enum class CurveInterpolation : int { Linear, Smooth, Step };
inline constexpr std::array<const char*, 3> kCurveInterpolationNames = {"Linear", "Smooth", "Step"};
template <>
struct EnumNames<CurveInterpolation> {
  static constexpr std::span<const char* const> names{kCurveInterpolationNames};
};

struct CurveKey {
  float time = 0;
  Vec3 value{0};
  void Describe(Fields& f) {
    f("time", time);
    f("value", value);
  }
};

struct AnimationCurve {
  std::string path;  // child path below the animated object ("Arm/Claw"); empty for itself
  CurveProperty property = CurveProperty::Position;
  CurveInterpolation interpolation = CurveInterpolation::Linear;
  std::vector<CurveKey> keys;  // by ascending time
  void Describe(Fields& f) {
    f("path", path);
    f("property", property);
    f("interpolation", interpolation);
    f("keys", keys);
  }
  // Holds the first and last values outside the keys.
  Vec3 Evaluate(float time) const;
  // The same value, with `cursor` (the key after the last time asked, kept by the caller) to
  // start the search from: a playhead moves a key or none a frame, so the search is a step or
  // two instead of a bisection. Any cursor value is accepted.
  Vec3 Evaluate(float time, uint32_t& cursor) const;

 private:
  Vec3 Between(size_t next, float time) const;
};

// The argument given is the one the operation takes (an operation declared with an int reads
// `int`, and so on); the others are ignored.
struct AnimationEvent {
  float time = 0;
  std::string operation;
  int intArg = 0;
  float floatArg = 0;
  std::string stringArg;
  void Describe(Fields& f) {
    f("time", time);
    f("operation", operation);
    f("int", intArg);
    f("float", floatArg);
    f("string", stringArg);
  }
};

// A clip's rotation curves turned into unit quaternions once, so that posing a turn takes no
// sine or cosine. Each span between two keys holds evenly spaced samples, as many as keep a pose
// blended between neighbours within kToleranceDegrees of the curve's own turn; a key is a sample
// (its turn exactly), so holds, Step curves and the ends of a clip are the keys' own turns.
struct BakedRotations {
  static constexpr float kToleranceDegrees = 0.01f;
  struct Span {
    float start = 0, end = 0;
    float scale = 0;     // samples per second
    uint32_t first = 0;  // its first sample; its end key is the sample after its last
    uint32_t count = 0;
  };
  struct Curve {
    uint32_t firstSpan = 0, spans = 0;
    uint32_t firstSample = 0, lastSample = 0;  // held before the first key and after the last
    bool step = false;
  };
  std::vector<Curve> curves;  // per curve of the clip; only rotation curves hold samples
  std::vector<Span> spans;
  std::vector<Quat> samples;  // neighbours in the same hemisphere, so that a blend is short

  void Bake(const std::vector<AnimationCurve>& from);
  // The turn of rotation curve `curve` at `time`, of unit length. `cursor` (kept by the caller)
  // starts the span search where the last one ended; any value is accepted.
  Quat Evaluate(size_t curve, float time, uint32_t& cursor) const;
  // Neighbouring samples p, q blended by w, back to unit length: p and q are close, so the blend
  // is a hair shorter than one and a step of Newton's method for 1 / length puts it right.
  static Quat BlendSamples(const Quat& p, const Quat& q, float w);
};

// Inline: a crowd's posing asks thousands of times a frame.
inline Quat BakedRotations::BlendSamples(const Quat& p, const Quat& q, float w) {
  Quat r(p.w + (q.w - p.w) * w, p.x + (q.x - p.x) * w, p.y + (q.y - p.y) * w,
         p.z + (q.z - p.z) * w);
  float k = (3 - glm::dot(r, r)) * 0.5f;
  return Quat(r.w * k, r.x * k, r.y * k, r.z * k);
}

inline Quat BakedRotations::Evaluate(size_t curve, float time, uint32_t& cursor) const {
  const Curve& c = curves[curve];
  if (c.spans == 0) return samples[c.firstSample];
  const Span* s = spans.data() + c.firstSpan;
  if (time <= s[0].start) return samples[c.firstSample];
  if (time >= s[c.spans - 1].end) return samples[c.lastSample];
  // Here the first span's start < time < the last one's end, so each walk stops inside them.
  uint32_t i = std::min(cursor, c.spans - 1);
  while (time >= s[i].end) ++i;
  while (time < s[i].start) --i;
  cursor = i;
  const Span& span = s[i];
  float f = std::max(0.f, (time - span.start) * span.scale);
  uint32_t j = std::min(static_cast<uint32_t>(f), span.count - 1);
  const Quat& p = samples[span.first + j];
  if (c.step) return p;
  return BlendSamples(p, samples[span.first + j + 1], std::min(f - static_cast<float>(j), 1.f));
}

class AnimationClip : public Asset {
 public:
  float length = 0;  // seconds; 0 = up to the last key or event
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // by ascending time

  void Describe(Fields& f) override {
    f("length", length);
    f("loop", loop);
    f("curves", curves);
    f("events", events);
  }
  void Validate(FieldProblems& problems) const override;
  float Length() const;
  // Made on first use from the curves as they are then (a controller asks as it takes up its
  // graph, so play asks for no memory); a clip's curves do not change once it is played.
  const BakedRotations& Rotations() const;

 private:
  mutable BakedRotations rotations_;
  mutable bool baked_ = false;
};

}  // namespace engine
