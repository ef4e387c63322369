#pragma once
// The world's tweens: a pool of records advanced once per frame (frame step 6). Game code uses
// the Tween handles; this is the engine side.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/service.h"
#include "engine/motion/tween.h"

namespace engine {

class World;

enum class TweenKind : uint8_t {
  Float,
  Vector2,
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  Scale,
  Hop,
  Sequence,
  Interval
};

struct TweenRecord {
  static constexpr uint32_t kNone = UINT32_MAX;
  enum class Phase : uint8_t { Free, Running, Dead };

  uint32_t generation = 1;
  Phase phase = Phase::Free;
  TweenKind kind = TweenKind::Float;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool captured = false;  // start value read
  bool hasTarget = false;
  bool completedInCycle = false;  // as a sequence child, in the parent's current loop
  int loops = 1;
  int loop = 0;
  float duration = 0;
  float delay = 0;
  float time = 0;  // into the current loop
  RefBase target;
  Vec3 from{0}, to{0}, goal{0};
  float peak = 0;
  int hops = 1;
  tween_detail::Getter get;
  tween_detail::Setter set;
  tween_detail::Action onUpdate;
  tween_detail::Action onComplete;
  // As a sequence child: the parent and the place on its timeline.
  uint32_t parent = kNone;
  float start = 0;
  // As a sequence.
  std::vector<uint32_t> children;
  float lastStart = 0;
  float prevTime = 0;  // eased timeline position at the last update

  float Span() const { return duration * static_cast<float>(loops < 1 ? 1 : loops); }
};

class TweenService : public Service {
 public:
  explicit TweenService(World& world);
  void AdvanceTweens(float dt) override;

  // Makes room up front so that starting tweens during play does not grow the pool.
  void SetCapacity(int tweens, int sequences);
  static constexpr size_t kSequenceChildren = 4;
  // Tweens and sequences playing or waiting out a delay (sequence children not counted).
  size_t RunningCount() const;
  // Tweens a new record starts with unless told otherwise.
  Ease defaultEase = Ease::OutQuad;

  // Used by the handles.
  TweenRecord* Find(TweenId id);
  TweenId Create(TweenKind kind, Object* target, float duration);
  int KillTarget(Object& target, bool complete);
  void Kill(uint32_t index, bool complete);
  void Attach(uint32_t sequence, TweenId child, float at);

 private:
  void Step(uint32_t index, float dt);
  void StepSequence(uint32_t index, float dt);
  void Capture(TweenRecord& r);
  void Apply(TweenRecord& r, int loop, float t);
  void EvaluateChildren(TweenRecord& seq, float at, bool completing = false);
  void Complete(uint32_t index);
  bool TargetGone(const TweenRecord& r) const { return r.hasTarget && !r.target.Target(); }
  void Release(uint32_t index);
  void Collect();

  World& world_;
  std::deque<TweenRecord> records_;  // a deque, so records stay put while callbacks add more
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // top-level records in start order
  int busy_ = 0;  // inside a pass or a callback: records are freed only when this is 0
};

}  // namespace engine
