#pragma once
// Tweens: a value moved from where it is now to a goal over a duration, shaped by an ease.
//
//   Tween::Move(coin.transform(), goal, 0.5f).SetEase(Ease::OutQuad).OnComplete([] { ... });
//   Tween::Sequence().Append(Tween::Move(t, p, 1)).Join(Tween::Rotate(t, {0, 0, 0}, 1))
//       .SetEase(Ease::OutSine);
//   Tween::Kill(coin, true);  // every tween on the coin jumps to its end and completes
//
// Tweens run on game time (time scale 0 holds them) unless SetUnscaledTime() is asked for. A
// tween reads its start value when it starts (after its delay), and it stops silently, without
// callbacks, once its target object is destroyed. Tweens belong to the world, not to whoever
// started them, so they outlive that object. Handles are cheap values; a handle to a finished
// tween is harmless to use (it does nothing).
#include <cstdint>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/motion/callback.h"
#include "engine/motion/ease.h"

namespace engine {

class Transform;
class TweenSequence;

// How a tween with several loops plays each one after the first.
enum class LoopType : int {
  Restart,      // from the start value again
  Yoyo,         // backward and forward in turn
  Incremental,  // on from where the last one ended, by the same change
};
inline constexpr std::array<const char*, 3> kLoopTypeNames = {"Restart", "Yoyo", "Incremental"};
template <>
struct EnumNames<LoopType> {
  static constexpr std::span<const char* const> names{kLoopTypeNames};
};

inline constexpr int kEndless = -1;

struct TweenId {
  uint32_t index = 0;
  uint32_t generation = 0;
};

namespace tween_detail {
using Action = Callback<void()>;
using Getter = Callback<Vec3()>;
using Setter = Callback<void(const Vec3&)>;
void SetEase(TweenId, Ease);
void SetDelay(TweenId, float);
void SetLoops(TweenId, int, LoopType);
void SetUnscaled(TweenId, bool);
void SetOnUpdate(TweenId, Action&&);
void SetOnComplete(TweenId, Action&&);
void Kill(TweenId, bool complete);
bool IsActive(TweenId);
TweenId MakeGeneric(Object& owner, int kind, Getter&& get, Setter&& set, const Vec3& to,
                    float duration);
}  // namespace tween_detail

// The settings every tween and sequence shares; each returns the handle for chaining.
template <class Self>
class TweenHandle {
 public:
  Self& SetEase(Ease ease) { return Do(tween_detail::SetEase, ease); }
  Self& SetDelay(float seconds) { return Do(tween_detail::SetDelay, seconds); }
  // count = total plays, kEndless for no end.
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    tween_detail::SetLoops(id_, count, type);
    return static_cast<Self&>(*this);
  }
  // Runs on real time: keeps going while the game is paused or slowed.
  Self& SetUnscaledTime(bool unscaled = true) { return Do(tween_detail::SetUnscaled, unscaled); }
  // After every update that changed the value.
  template <class F>
  Self& OnUpdate(F&& f) {
    tween_detail::SetOnUpdate(id_, tween_detail::Action(std::forward<F>(f)));
    return static_cast<Self&>(*this);
  }
  // Once, when the last loop ends (or when killed with complete = true).
  template <class F>
  Self& OnComplete(F&& f) {
    tween_detail::SetOnComplete(id_, tween_detail::Action(std::forward<F>(f)));
    return static_cast<Self&>(*this);
  }
  // Stops it; with complete, it first jumps to its end value (for an endless tween, the end of
  // the loop under way) and runs its completion callback.
  void Kill(bool complete = false) const { tween_detail::Kill(id_, complete); }
  // Still waiting out its delay or playing.
  bool IsActive() const { return tween_detail::IsActive(id_); }
  TweenId id() const { return id_; }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(TweenId id) : id_(id) {}
  template <class V>
  Self& Do(void (*op)(TweenId, V), V v) {
    op(id_, v);
    return static_cast<Self&>(*this);
  }
  TweenId id_;
};

class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  explicit Tween(TweenId id) : TweenHandle(id) {}

  // World position.
  static Tween Move(Transform& t, const Vec3& to, float duration);
  static Tween MoveLocal(Transform& t, const Vec3& to, float duration);
  // World rotation to Euler degrees; each angle turns the shorter way (so an incremental loop to
  // (0, 180, 0) from (0, 0, 0) spins half a turn per loop, always the same way round).
  static Tween Rotate(Transform& t, const Vec3& toDegrees, float duration);
  static Tween RotateLocal(Transform& t, const Vec3& toDegrees, float duration);
  static Tween Scale(Transform& t, const Vec3& to, float duration);
  // Jumps to a world position: the straight path plus `hops` arcs of `peakHeight`.
  static Tween Hop(Transform& t, const Vec3& to, float peakHeight, int hops, float duration);
  // Any float read and written through the caller's functions; `owner` is the tween's target
  // (kills by target and the destroyed-target check look at it).
  template <class Get, class Set>
  static Tween Float(Object& owner, Get get, Set set, float to, float duration) {
    return Tween(tween_detail::MakeGeneric(
        owner, 0, [g = std::move(get)]() mutable { return Vec3(g(), 0, 0); },
        [s = std::move(set)](const Vec3& v) mutable { s(v.x); }, Vec3(to, 0, 0), duration));
  }
  // Any 2D value (a UI element's anchored position, say) through the caller's functions.
  template <class Get, class Set>
  static Tween Vector2(Object& owner, Get get, Set set, const Vec2& to, float duration) {
    return Tween(tween_detail::MakeGeneric(
        owner, 1, [g = std::move(get)]() mutable { return Vec3(Vec2(g()), 0); },
        [s = std::move(set)](const Vec3& v) mutable { s(Vec2(v)); }, Vec3(to, 0), duration));
  }
  static TweenSequence Sequence();

  // Stops every tween on the target (an object, or the object of a transform), and every
  // sequence that holds one. Returns how many were stopped.
  static int Kill(Object& target, bool complete = false);
  static int Kill(Transform& target, bool complete = false);
  using TweenHandle::Kill;
  // Makes room for this many tweens and sequences up front, so starting them in play does not
  // grow the pool.
  static void SetCapacity(int tweens, int sequences);
};

// Tweens placed on one timeline, played (and eased) as a whole. An incremental loop of a
// sequence plays like a restart.
class TweenSequence : public TweenHandle<TweenSequence> {
 public:
  TweenSequence() = default;
  explicit TweenSequence(TweenId id) : TweenHandle(id) {}

  // At the end of the timeline so far.
  TweenSequence& Append(const Tween& t);
  // At the same start as the tween placed before it.
  TweenSequence& Join(const Tween& t);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& Insert(float at, const Tween& t);
  float Duration() const;
};

}  // namespace engine
