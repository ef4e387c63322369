#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

// Coroutine frames recycle through free lists by size class (64-byte steps), so routines that
// are started over and over during play reuse the same memory.
struct FramePool {
  static constexpr size_t kStep = 64;
  static constexpr size_t kClasses = 32;
  std::vector<void*> free[kClasses];
  // Room in each free list for the frames of a busy level's routines, so that giving a frame
  // back never grows a list in play.
  // And frames of each small size ready: the routines a level starts now and then (an upgrade
  // pad's, a delayed upgrade's) find theirs at their first start too, and so do those a catch
  // starts for each of its zombies at once (the Ice claw's freeze and thaw).
  static constexpr size_t kReadyClasses = 16, kReady = 16;
  FramePool() {
    for (auto& list : free) list.reserve(128);
    for (size_t cls = 1; cls < kReadyClasses; ++cls)
      for (size_t k = 0; k < kReady; ++k)
        if (void* p = std::malloc(cls * kStep)) free[cls].push_back(p);
  }
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) std::free(p);
  }
};
FramePool& Pool() {
  static FramePool pool;
  return pool;
}

RoutineScheduler* g_active = nullptr;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  size_t cls = (size + FramePool::kStep - 1) / FramePool::kStep;
  if (cls < FramePool::kClasses) {
    auto& list = Pool().free[cls];
    if (!list.empty()) {
      void* p = list.back();
      list.pop_back();
      return p;
    }
    void* p = std::malloc(cls * FramePool::kStep);
    if (!p) throw std::bad_alloc();
    return p;
  }
  void* p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  size_t cls = (size + FramePool::kStep - 1) / FramePool::kStep;
  if (cls < FramePool::kClasses) {
    Pool().free[cls].push_back(p);
  } else {
    std::free(p);
  }
}

void Routine::promise_type::unhandled_exception() {
  // Game code reports nothing by exceptions; one escaping a routine is a bug worth stopping for.
  Log::Error("an exception escaped a routine");
  std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace detail {
void SuspendCurrent(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double arg,
                    bool (*test)(void*), void* ctx) {
  RoutineScheduler::Active()->Suspend(h, kind, arg, test, ctx);
}
}  // namespace detail

RoutineScheduler::RoutineScheduler() : slots_(1) {
  // Room for a busy level's routines at once, so that starting one in play grows no list.
  constexpr size_t kRoom = 256;
  slots_.reserve(kRoom);
  free_.reserve(kRoom);
  released_.reserve(kRoom);
  order_.reserve(kRoom);
}

RoutineScheduler::~RoutineScheduler() {
  for (size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].handle) slots_[i].handle.destroy();
}

RoutineScheduler* RoutineScheduler::Active() {
  return g_active;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine || !owner.object_ || !owner.object().InWorld() ||
      !owner.object().ActiveInHierarchy())
    return {};
  uint32_t slot;
  if (free_.empty()) {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  } else {
    slot = free_.back();
    free_.pop_back();
  }
  Slot& s = slots_[slot];
  s.handle = routine.Release();
  s.handle.promise().slot = slot;
  s.owner = &owner;
  s.wait = WaitKind::None;
  s.stopRequested = false;
  s.fromSeconds = false;
  ++running_;
  order_.push_back(slot);
  owner.routines_.push_back(slot);
  RoutineHandle handle{slot, s.generation};
  Resume(slot);
  return IsRunning(handle) ? handle : RoutineHandle{};
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  return h.slot != 0 && h.slot < slots_.size() && slots_[h.slot].generation == h.generation &&
         slots_[h.slot].handle && !slots_[h.slot].stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  Slot& s = slots_[h.slot];
  if (s.running) {
    s.stopRequested = true;  // destroyed when it next suspends
  } else {
    Release(h.slot);
  }
}

void RoutineScheduler::StopAll(Component& owner) {
  // Copy: Release edits the owner's list.
  while (!owner.routines_.empty()) {
    uint32_t slot = owner.routines_.back();
    Slot& s = slots_[slot];
    if (s.running) {
      s.stopRequested = true;
      owner.routines_.pop_back();
      s.owner = nullptr;
    } else {
      Release(slot);
    }
  }
}

void RoutineScheduler::Suspend(std::coroutine_handle<Routine::promise_type> h, WaitKind kind,
                               double arg, bool (*test)(void*), void* ctx) {
  Slot& s = slots_[h.promise().slot];
  double from = now_;
  // A seconds wait straight after one that fell due counts from when that one was due, so a
  // routine beating every s seconds keeps its beat instead of losing up to a frame each time.
  // One that resumed more than a whole wait late (a long frame) starts afresh.
  if (kind == WaitKind::Seconds && s.fromSeconds && now_ - s.resumeAt < arg) from = s.resumeAt;
  s.fromSeconds = false;
  s.wait = kind;
  s.resumeAt = kind == WaitKind::Seconds ? from + arg : 0;
  s.test = test;
  s.ctx = ctx;
  s.waitEpoch = epoch_;
  s.waitFrame = frame_;
}

void RoutineScheduler::Resume(uint32_t slot) {
  RoutineScheduler* previous = g_active;
  g_active = this;
  slots_[slot].running = true;
  slots_[slot].fromSeconds = slots_[slot].wait == WaitKind::Seconds;
  slots_[slot].wait = WaitKind::None;
  // The handle is copied: the slot vector may grow while the routine runs.
  auto handle = slots_[slot].handle;
  handle.resume();
  g_active = previous;
  Slot& s = slots_[slot];
  s.running = false;
  if (handle.done() || s.stopRequested) Release(slot);
}

void RoutineScheduler::Release(uint32_t slot) {
  Slot& s = slots_[slot];
  if (!s.handle) return;
  if (s.owner) {
    auto& list = s.owner->routines_;
    auto it = std::find(list.begin(), list.end(), slot);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  }
  s.handle.destroy();
  s.handle = {};
  s.owner = nullptr;
  s.wait = WaitKind::None;
  s.stopRequested = false;
  if (++s.generation == 0) s.generation = 1;
  released_.push_back(slot);
  --running_;
}

void RoutineScheduler::BeginFrame(double now) {
  now_ = now;
  ++frame_;
}

// One pass over the routines in start order: each one that was waiting before the pass began
// and whose wait `due` says is over resumes once.
template <class Due>
void RoutineScheduler::ResumeWhere(Due due) {
  uint64_t pass = ++epoch_;
  size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    uint32_t slot = order_[i];
    Slot& s = slots_[slot];
    if (!s.handle || s.running || s.stopRequested || s.waitEpoch >= pass) continue;
    if (due(s)) Resume(slot);
  }
  Compact();
}

void RoutineScheduler::ResumeFrame(double now) {
  now_ = now;
  ResumeWhere([this, now](const Slot& s) {
    switch (s.wait) {
      case WaitKind::NextFrame:
        return s.waitFrame < frame_;
      case WaitKind::Seconds:
        return now >= s.resumeAt;
      case WaitKind::Until:
        return s.test(s.ctx);
      default:
        return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  ResumeWhere([](const Slot& s) { return s.wait == WaitKind::EndOfFrame; });
}

void RoutineScheduler::Compact() {
  // Released slots leave the start-order list here, and only then become reusable, so a reused
  // slot never holds an old place in the order.
  if (released_.empty()) return;
  size_t out = 0;
  for (uint32_t slot : order_)
    if (slots_[slot].handle) order_[out++] = slot;
  order_.resize(out);
  free_.insert(free_.end(), released_.begin(), released_.end());
  released_.clear();
}

}  // namespace engine
