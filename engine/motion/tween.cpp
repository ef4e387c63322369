/*
 * Runs tweens from a pool of records that handles reach by index and generation. The Tween
 * factories create a record and store its goal, and the setters change it while it runs.
 * AdvanceTweens steps the records that belong to no sequence: Step moves a plain tween's clock,
 * while StepSequence drives its children through EvaluateChildren, and both paths use Capture for
 * the start value and Apply to write the result. Finished or killed records are only marked Dead;
 * Collect returns them to the pool when busy_ shows that no pass is under way.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/motion/tween_service.h"

namespace engine {
namespace {

// For work on tweens that may already exist: having no world is no error here, while starting a
// tween goes through Tweens(), which logs one.
TweenService* Existing() {
  World* w = World::Current();
  return w ? w->FindService<TweenService>() : nullptr;
}

TweenService* Tweens() {
  World* w = World::Current();
  if (!w) {
    Log::Error("a tween was started with no world running");
    return nullptr;
  }
  return &w->GetService<TweenService>();
}

TweenRecord* Record(TweenId id) {
  TweenService* s = Existing();
  return s ? s->Find(id) : nullptr;
}

// Frame times summed in floats fall a hair short of round numbers; within this a loop is over.
constexpr float kTimeSlack = 1e-5f;

// A record still open to settings: running, and not yet part of a sequence that decides for it.
TweenRecord* Settable(TweenId id) {
  TweenRecord* r = Record(id);
  return r && r->phase == TweenRecord::Phase::Running ? r : nullptr;
}

Tween MakeTransformTween(TweenKind kind, Transform& t, const Vec3& to, float duration) {
  TweenService* s = Tweens();
  if (!s) return {};
  TweenId id = s->Create(kind, &t.object(), duration);
  // Only the goal is stored now. Capture reads the start value at the first step after the delay,
  // so the motion begins from wherever the object is by then.
  s->Find(id)->goal = to;
  return Tween(id);
}

// The arc of `x` hops of height 1: a parabola for each whole unit of x.
float HopArc(float x) {
  // x = 2.5 gives f = 0.5 and a height of 1, the top of the third hop; whole numbers give 0.
  float f = x - std::floor(x);
  return 4 * f * (1 - f);
}

}  // namespace

// ---- handles ----

namespace tween_detail {

void SetEase(TweenId id, Ease e) {
  if (TweenRecord* r = Settable(id)) r->ease = e;
}
// A sequence laid out its timeline from its children's delays and loops when they joined it.
bool Placed(const TweenRecord& r) {
  if (r.parent == TweenRecord::kNone) return false;
  Log::Debug("a tween's delay and loops are fixed once it is in a sequence");
  return true;
}

void SetDelay(TweenId id, float s) {
  // Settable lets a sequence's child through, so Placed is what keeps the child from drifting away
  // from the timeline Attach worked out.
  if (TweenRecord* r = Settable(id); r && !Placed(*r)) r->delay = std::max(0.f, s);
}
void SetLoops(TweenId id, int count, LoopType type) {
  if (TweenRecord* r = Settable(id); r && !Placed(*r)) {
    // A negative count means endless and 0 becomes 1.
    r->loops = count < 0 ? kEndless : std::max(1, count);
    r->loopType = type;
  }
}
void SetUnscaled(TweenId id, bool unscaled) {
  // Has no effect on a sequence's child, which is placed by its parent's clock.
  if (TweenRecord* r = Settable(id)) r->unscaled = unscaled;
}
void SetOnUpdate(TweenId id, Action&& a) {
  if (TweenRecord* r = Settable(id)) r->onUpdate = std::move(a);
}
void SetOnComplete(TweenId id, Action&& a) {
  if (TweenRecord* r = Settable(id)) r->onComplete = std::move(a);
}
void Kill(TweenId id, bool complete) {
  TweenService* s = Existing();
  TweenRecord* r = s ? s->Find(id) : nullptr;
  if (!r || r->phase != TweenRecord::Phase::Running) return;
  if (r->parent != TweenRecord::kNone) {
    Log::Debug("a tween inside a sequence stops with its sequence, not on its own");
    return;
  }
  s->Kill(id.index, complete);
}
bool IsActive(TweenId id) {
  TweenRecord* r = Record(id);
  return r && r->phase == TweenRecord::Phase::Running;
}
TweenId MakeGeneric(Object& owner, int kind, Getter&& get, Setter&& set, const Vec3& to,
                    float duration) {
  TweenService* s = Tweens();
  if (!s) return {};
  // Kind 0 makes a Float and any other value a Vector2; both carry their value in a Vec3 and run
  // alike from here on.
  TweenId id = s->Create(kind == 0 ? TweenKind::Float : TweenKind::Vector2, &owner, duration);
  TweenRecord* r = s->Find(id);
  r->get = std::move(get);
  r->set = std::move(set);
  r->goal = to;
  return id;
}

}  // namespace tween_detail

Tween Tween::Move(Transform& t, const Vec3& to, float duration) {
  return MakeTransformTween(TweenKind::Position, t, to, duration);
}
Tween Tween::MoveLocal(Transform& t, const Vec3& to, float duration) {
  return MakeTransformTween(TweenKind::LocalPosition, t, to, duration);
}
Tween Tween::Rotate(Transform& t, const Vec3& toDegrees, float duration) {
  return MakeTransformTween(TweenKind::Rotation, t, toDegrees, duration);
}
Tween Tween::RotateLocal(Transform& t, const Vec3& toDegrees, float duration) {
  return MakeTransformTween(TweenKind::LocalRotation, t, toDegrees, duration);
}
Tween Tween::Scale(Transform& t, const Vec3& to, float duration) {
  return MakeTransformTween(TweenKind::Scale, t, to, duration);
}
Tween Tween::Hop(Transform& t, const Vec3& to, float peakHeight, int hops, float duration) {
  Tween tw = MakeTransformTween(TweenKind::Hop, t, to, duration);
  if (TweenRecord* r = Record(tw.id())) {
    r->peak = peakHeight;
    r->hops = std::max(1, hops);
  }
  return tw;
}

TweenSequence Tween::Sequence() {
  TweenService* s = Tweens();
  if (!s) return {};
  TweenId id = s->Create(TweenKind::Sequence, nullptr, 0);
  // Replaces the service's default ease, which would otherwise bend the whole timeline on top of
  // each child's own ease.
  s->Find(id)->ease = Ease::Linear;
  return TweenSequence(id);
}

int Tween::Kill(Object& target, bool complete) {
  TweenService* s = Existing();
  return s ? s->KillTarget(target, complete) : 0;
}
void Tween::SetCapacity(int tweens, int sequences) {
  if (TweenService* s = Tweens()) s->SetCapacity(tweens, sequences);
}

int Tween::Kill(Transform& target, bool complete) {
  return Kill(static_cast<Object&>(target.object()), complete);
}

TweenSequence& TweenSequence::Append(const Tween& t) {
  if (TweenRecord* r = Settable(id_)) Existing()->Attach(id_.index, t.id(), r->duration);
  return *this;
}
TweenSequence& TweenSequence::Join(const Tween& t) {
  // lastStart is where the previous child was placed, before its delay. Append a 2 s tween, then
  // one with a 0.5 s delay: that one moves from 2.5, but a joined tween starts at 2.
  if (TweenRecord* r = Settable(id_)) Existing()->Attach(id_.index, t.id(), r->lastStart);
  return *this;
}
TweenSequence& TweenSequence::Insert(float at, const Tween& t) {
  if (Settable(id_)) Existing()->Attach(id_.index, t.id(), std::max(0.f, at));
  return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
  TweenService* s = Existing();
  if (TweenRecord* r = Settable(id_)) {
    // Read before Create, which may add to records_; r is not used after that call.
    float at = r->duration;
    TweenId gap = s->Create(TweenKind::Interval, nullptr, std::max(0.f, seconds));
    s->Attach(id_.index, gap, at);
  }
  return *this;
}
float TweenSequence::Duration() const {
  TweenRecord* r = Record(id_);
  // The length of one loop; the sequence's own delay and loop count are not in it.
  return r ? r->duration : 0;
}

// ---- the service ----

TweenService::TweenService(World& world) : world_(world) {}

TweenRecord* TweenService::Find(TweenId id) {
  if (id.index >= records_.size()) return nullptr;
  TweenRecord& r = records_[id.index];
  // Release raises the generation, so an old handle does not match a reused slot. A Dead record is
  // still found until it is collected, which is why callers check the phase too.
  if (r.generation != id.generation || r.phase == TweenRecord::Phase::Free) return nullptr;
  return &r;
}

void TweenService::SetCapacity(int tweens, int sequences) {
  // The pool only grows: asking for less than it holds removes no records.
  size_t want = static_cast<size_t>(std::max(0, tweens) + std::max(0, sequences));
  free_.reserve(want);
  active_.reserve(want);
  while (records_.size() < want) {
    records_.emplace_back();
    free_.push_back(static_cast<uint32_t>(records_.size() - 1));
  }
  // Any record may come back as a sequence: room for a few children each, so that building a
  // sequence in play (a coin's flight: a move joined with a turn) does not allocate.
  if (sequences > 0)
    for (TweenRecord& r : records_) r.children.reserve(kSequenceChildren);
  // Hand out the lowest slots first, as a freshly made pool would.
  std::sort(free_.begin(), free_.end(), std::greater<>());
}

size_t TweenService::RunningCount() const {
  size_t n = 0;
  for (uint32_t i : active_) {
    const TweenRecord& r = records_[i];
    // A sequence counts as one, whatever number of children it has.
    if (r.phase == TweenRecord::Phase::Running && r.parent == TweenRecord::kNone) ++n;
  }
  return n;
}

TweenId TweenService::Create(TweenKind kind, Object* target, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  // Release resets a record to its defaults, so fields not set here start fresh even in a reused
  // slot.
  TweenRecord& r = records_[index];
  r.phase = TweenRecord::Phase::Running;
  r.kind = kind;
  r.ease = defaultEase;
  r.duration = std::max(0.f, duration);
  r.hasTarget = target != nullptr;
  r.target.Reset(target);
  active_.push_back(index);
  return {index, r.generation};
}

void TweenService::Attach(uint32_t sequence, TweenId childId, float at) {
  TweenRecord* child = Find(childId);
  TweenRecord& seq = records_[sequence];
  // A refused tween is not stopped; it goes on running by itself. Sequences do not nest.
  if (!child || child->phase != TweenRecord::Phase::Running ||
      child->parent != TweenRecord::kNone || childId.index == sequence ||
      child->kind == TweenKind::Sequence) {
    Log::Debug("a sequence takes only running tweens that are in no other sequence");
    return;
  }
  if (child->loops == kEndless) {
    Log::Debug("an endless tween plays once inside a sequence");
    child->loops = 1;
  }
  child->parent = sequence;
  // The delay moves into the start time and is then cleared, so it counts once.
  child->start = at + child->delay;
  child->delay = 0;
  seq.children.push_back(childId.index);
  seq.lastStart = at;
  // An inserted child may end before the present end, so the length must never shrink.
  seq.duration = std::max(seq.duration, child->start + child->Span());
}

// ---- advancing ----

void TweenService::AdvanceTweens(float dt) {
  float unscaledDt = world_.time().unscaledFrameTime;
  // While busy_ is above 0, a kill from a callback only marks records Dead. Collecting then would
  // shift the entries of active_ under this loop.
  ++busy_;
  // Tweens started by callbacks during this pass wait for the next frame.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t index = active_[i];
    TweenRecord& r = records_[index];
    if (r.phase != TweenRecord::Phase::Running || r.parent != TweenRecord::kNone) continue;
    Step(index, r.unscaled ? unscaledDt : dt);
  }
  if (--busy_ == 0) Collect();
}

void TweenService::Step(uint32_t index, float dt) {
  TweenRecord& r = records_[index];
  // A tween whose target has gone ends without its completion callback.
  if (TargetGone(r)) {
    r.phase = TweenRecord::Phase::Dead;
    return;
  }
  if (r.delay > 0) {
    r.delay -= dt;
    if (r.delay > 0) return;
    // The time left over from the delay goes into the motion: a delay of 0.1 and a step of 0.25
    // leave 0.15.
    dt = -r.delay;
    r.delay = 0;
  }
  if (r.kind == TweenKind::Sequence) {
    StepSequence(index, dt);
    return;
  }
  if (!r.captured) Capture(r);
  r.time += dt;
  bool done;
  // With no length there is nothing to divide by: the tween jumps to the end of its last loop, and
  // even an endless one finishes at its first step.
  if (r.duration <= 0) {
    if (r.loops != kEndless) r.loop = r.loops - 1;
    done = true;
  } else {
    if (r.time + kTimeSlack >= r.duration) {
      // Whole loops in one go: a long frame may cover several short loops.
      float whole = std::floor((r.time + kTimeSlack) / r.duration);
      // The last loop is never skipped, so its overrun stays in r.time for the test below. With a
      // duration of 0.5, 4 loops and a time of 1.2, whole is 2 and room 3: loop becomes 2 and time
      // 0.2.
      float room = r.loops == kEndless ? whole : static_cast<float>(r.loops - 1 - r.loop);
      float skip = std::min(whole, room);
      r.loop += static_cast<int>(skip);
      r.time = std::max(0.f, r.time - skip * r.duration);
    }
    done = r.loops != kEndless && r.loop >= r.loops - 1 && r.time + kTimeSlack >= r.duration;
  }
  Apply(r, r.loop, done ? 1.f : r.time / r.duration);
  if (r.onUpdate) r.onUpdate();
  // onUpdate may have killed this tween, so the phase is checked again before completing.
  if (done && r.phase == TweenRecord::Phase::Running) {
    r.phase = TweenRecord::Phase::Dead;
    if (r.onComplete) r.onComplete();
  }
}

// The sequence's own clock runs its timeline; each loop ends by bringing every child to where
// that loop ends, so no child is left half way when a long frame crosses a loop boundary.
void TweenService::StepSequence(uint32_t index, float dt) {
  TweenRecord& r = records_[index];
  float dur = r.duration;
  // Turns time within a loop into a place on the timeline. In a linear yoyo of length 2, 0.5 s
  // into loop 1 gives u = 0.25, flipped to 0.75, so 1.5.
  auto eased = [&](int loop, float t) {
    float u = dur > 0 ? t / dur : 1;
    if (r.loopType == LoopType::Yoyo && (loop & 1)) u = 1 - u;
    return EaseValue(r.ease, u) * dur;
  };
  r.time += dt;
  // Handles each finished loop except the last, which is left to the code after the loop.
  while (r.time + kTimeSlack >= dur && (r.loops == kEndless || r.loop < r.loops - 1)) {
    EvaluateChildren(r, eased(r.loop, dur));
    if (r.phase != TweenRecord::Phase::Running) return;
    if (dur <= 0) break;  // an empty endless sequence would spin here forever
    r.time = std::max(0.f, r.time - dur);
    ++r.loop;
    // Lets each child fire its completion callback again in the new loop.
    for (uint32_t c : r.children) records_[c].completedInCycle = false;
    // The new loop sweeps from its own starting end; otherwise the jump from the end back to 0
    // would look like a run backward over every child.
    r.prevTime = (r.loopType == LoopType::Yoyo && (r.loop & 1)) ? dur : 0;
  }
  bool done = r.loops != kEndless && r.loop >= r.loops - 1 && r.time + kTimeSlack >= dur;
  EvaluateChildren(r, eased(r.loop, done ? dur : r.time));
  if (r.phase != TweenRecord::Phase::Running) return;
  if (r.onUpdate) r.onUpdate();
  if (done && r.phase == TweenRecord::Phase::Running) {
    r.phase = TweenRecord::Phase::Dead;
    if (r.onComplete) r.onComplete();
  }
}

void TweenService::EvaluateChildren(TweenRecord& seq, float at, bool completing) {
  // Children that overlap the stretch from the last place to this one are updated, so a short one
  // passed over in a single frame still reaches its end. Moving from 1 to 2 covers a child that
  // runs from 1.2 to 1.5.
  float lo = std::min(seq.prevTime, at), hi = std::max(seq.prevTime, at);
  bool forward = at >= seq.prevTime;
  seq.prevTime = at;
  for (size_t i = 0; i < seq.children.size(); ++i) {
    TweenRecord& c = records_[seq.children[i]];
    float span = c.Span();
    if (hi < c.start || lo > c.start + span) continue;
    if (c.kind == TweenKind::Interval || TargetGone(c)) continue;
    // Captured when the timeline first reaches the child, so it starts from where earlier children
    // left the target. Later loops reuse that start.
    if (!c.captured) Capture(c);
    float local = std::clamp(at - c.start, 0.f, span);
    // These defaults mean the end of the last loop and also serve a child of zero duration, which
    // must not reach the division. With a duration of 1, a span of 3 and local at 1.25, loop
    // becomes 1 and t 0.25.
    int loop = c.loops - 1;
    float t = 1;
    if (c.duration > 0 && local + kTimeSlack < span) {
      loop = std::min(static_cast<int>(local / c.duration), c.loops - 1);
      t = (local - static_cast<float>(loop) * c.duration) / c.duration;
    }
    Apply(c, loop, t);
    if (c.onUpdate) c.onUpdate();
    // Completion callbacks fire only when time runs forward, not on the way back of a yoyo.
    if (forward && local + kTimeSlack >= span && !c.completedInCycle) {
      c.completedInCycle = true;
      if (c.onComplete) c.onComplete();
    }
    // A callback may have killed the sequence. Complete marks it Dead beforehand and passes
    // `completing`, so that its walk still reaches every child.
    if (!completing && seq.phase != TweenRecord::Phase::Running) return;
  }
}

void TweenService::Capture(TweenRecord& r) {
  r.captured = true;
  SceneObject* o = nullptr;
  if (r.hasTarget) o = dynamic_cast<SceneObject*>(r.target.Target());
  switch (r.kind) {
    case TweenKind::Float:
    case TweenKind::Vector2:
      r.from = r.get ? r.get() : Vec3(0);
      r.to = r.goal;
      return;
    case TweenKind::Position:
    case TweenKind::Hop:
      r.from = o ? o->transform().Position() : Vec3(0);
      r.to = r.goal;
      return;
    case TweenKind::LocalPosition:
      r.from = o ? o->transform().LocalPosition() : Vec3(0);
      r.to = r.goal;
      return;
    case TweenKind::Scale:
      r.from = o ? o->transform().LocalScale() : Vec3(1);
      r.to = r.goal;
      return;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      Quat q = !o                              ? Quat(1, 0, 0, 0)
               : r.kind == TweenKind::Rotation ? o->transform().Rotation()
                                               : o->transform().LocalRotation();
      r.from = ToEulerDegrees(q);
      // Each angle takes the shorter way round: from 170 to a goal of -170, r.to becomes 190. A
      // single tween therefore cannot make a full turn.
      r.to = r.from + Vec3(DeltaAngle(r.from.x, r.goal.x), DeltaAngle(r.from.y, r.goal.y),
                           DeltaAngle(r.from.z, r.goal.z));
      return;
    }
    case TweenKind::Sequence:
    case TweenKind::Interval:
      return;
  }
}

void TweenService::Apply(TweenRecord& r, int loop, float t) {
  if (r.kind == TweenKind::Sequence || r.kind == TweenKind::Interval) return;
  float u = t;
  // Flipped before easing, so the way back retraces the same curve.
  if (r.loopType == LoopType::Yoyo && (loop & 1)) u = 1 - u;
  float e = EaseValue(r.ease, u);
  Vec3 change = r.to - r.from;
  Vec3 base = r.from;
  // Each loop starts where the previous one ended: from 1 to 3, loop 2 starts at 5 and is at 6
  // when e is 0.5.
  if (r.loopType == LoopType::Incremental) base += change * static_cast<float>(loop);
  Vec3 v = base + change * e;
  if (r.kind == TweenKind::Float || r.kind == TweenKind::Vector2) {
    if (r.set) r.set(v);
    return;
  }
  // The cast relies on transform kinds having a SceneObject as target, which MakeTransformTween
  // provides.
  auto* o = static_cast<SceneObject*>(r.target.Target());
  if (!o) return;
  Transform& tr = o->transform();
  switch (r.kind) {
    case TweenKind::Position:
      tr.SetPosition(v);
      break;
    case TweenKind::LocalPosition:
      tr.SetLocalPosition(v);
      break;
    case TweenKind::Rotation:
      tr.SetRotation(EulerDegrees(v));
      break;
    case TweenKind::LocalRotation:
      tr.SetLocalRotation(EulerDegrees(v));
      break;
    case TweenKind::Scale:
      tr.SetLocalScale(v);
      break;
    case TweenKind::Hop:
      // The height follows u rather than the eased e, so hops are evenly timed while the path
      // between the ends is eased.
      v.y += r.peak * (u >= 1 ? 0.f : HopArc(u * static_cast<float>(r.hops)));
      tr.SetPosition(v);
      break;
    default:
      break;
  }
}

// ---- killing ----

int TweenService::KillTarget(Object& target, bool complete) {
  RefBase key(&target);
  int count = 0;
  ++busy_;
  // Tweens that completion callbacks start during this pass are left running.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t index = active_[i];
    TweenRecord& r = records_[index];
    if (r.phase != TweenRecord::Phase::Running || r.parent != TweenRecord::kNone) continue;
    bool match = r.hasTarget && r.target == key;
    // One child with this target is enough to stop its whole sequence, which counts once.
    for (size_t k = 0; !match && k < r.children.size(); ++k) {
      const TweenRecord& c = records_[r.children[k]];
      match = c.hasTarget && c.target == key;
    }
    if (!match) continue;
    Kill(index, complete);
    ++count;
  }
  if (--busy_ == 0) Collect();
  return count;
}

void TweenService::Kill(uint32_t index, bool complete) {
  TweenRecord& r = records_[index];
  if (r.phase != TweenRecord::Phase::Running) return;
  ++busy_;
  // Without a target there is nothing to bring to its end, so the record just dies and no callback
  // fires.
  if (complete && !TargetGone(r)) {
    Complete(index);
  } else {
    r.phase = TweenRecord::Phase::Dead;
  }
  if (--busy_ == 0) Collect();
}

void TweenService::Complete(uint32_t index) {
  TweenRecord& r = records_[index];
  // Dead first: a completion callback that kills by target must not complete this one again.
  r.phase = TweenRecord::Phase::Dead;
  // An endless tween completes at the end of the loop it is in.
  int last = r.loops == kEndless ? r.loop : r.loops - 1;
  if (r.kind == TweenKind::Sequence) {
    r.loop = last;
    // A yoyo whose last loop is odd finishes where it began: with 2 loops the sequence ends at 0.
    bool backward = r.loopType == LoopType::Yoyo && (last & 1);
    float end = backward ? 0 : r.duration;
    // Starting from the opposite end makes the sweep cover the whole timeline, so every child is
    // brought to its final value. Those already completed in this loop do not fire again.
    r.prevTime = backward ? r.duration : 0;
    EvaluateChildren(r, end, true);
  } else {
    if (!r.captured) Capture(r);
    r.loop = last;
    Apply(r, last, 1);
  }
  if (r.onUpdate) r.onUpdate();
  if (r.onComplete) r.onComplete();
}

void TweenService::Release(uint32_t index) {
  TweenRecord& r = records_[index];
  // Children go back to the pool only with their sequence.
  for (uint32_t c : r.children) Release(c);
  uint32_t generation = r.generation + 1;
  std::vector<uint32_t> children = std::move(r.children);
  children.clear();
  r = TweenRecord{};
  r.children = std::move(children);  // keeps its capacity for the next sequence
  // The generation outlives the reset to keep old handles from matching; after wrapping round it
  // skips 0.
  r.generation = generation == 0 ? 1 : generation;
  free_.push_back(index);
}

void TweenService::Collect() {
  size_t out = 0;
  for (uint32_t index : active_) {
    TweenRecord& r = records_[index];
    // Packs the survivors to the front in their order. Children of a sequence are neither kept nor
    // released: they leave active_, and their parent holds their indices.
    if (r.phase == TweenRecord::Phase::Running && r.parent == TweenRecord::kNone) {
      active_[out++] = index;
    } else if (r.phase == TweenRecord::Phase::Dead && r.parent == TweenRecord::kNone) {
      Release(index);
    }
  }
  active_.resize(out);
}

}  // namespace engine
