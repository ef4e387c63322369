#pragma once
// Keeps the routines of one world: which wait each is in, which component owns it.
#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  // Runs the routine up to its first wait. Returns an empty handle if it finished at once or
  // the owner is not active.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Component& owner);
  bool IsRunning(RoutineHandle handle) const;

  // Called as each frame begins, with its game time: waits begun from now on (in the frame's
  // hooks before the routine step, say) count from this frame.
  void BeginFrame(double now);
  // Frame step 5: seconds that have elapsed at game time `now`, next-frame and until waits.
  void ResumeFrame(double now);
  // Frame step 10.
  void ResumeEndOfFrame();

  size_t RunningCount() const { return running_; }

  // Called by the awaiters of the routine that is running now.
  void Suspend(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double arg,
               bool (*test)(void*), void* ctx);
  static RoutineScheduler* Active();

 private:
  struct Slot {
    std::coroutine_handle<Routine::promise_type> handle;
    Component* owner = nullptr;
    uint32_t generation = 1;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    bool (*test)(void*) = nullptr;
    void* ctx = nullptr;
    uint64_t waitEpoch = 0;  // the pass in which the wait was registered
    uint64_t waitFrame = 0;  // the frame in which it was registered
    bool running = false;
    bool fromSeconds = false;  // running on from a seconds wait that fell due
    bool stopRequested = false;
  };

  template <class Due>
  void ResumeWhere(Due due);
  void Resume(uint32_t slot);
  void Release(uint32_t slot);
  void Compact();

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> released_;  // dead, still listed in order_ until the next compaction
  std::vector<uint32_t> order_;     // slots in start order
  size_t running_ = 0;
  uint64_t epoch_ = 1;
  uint64_t frame_ = 0;
  double now_ = 0;
};

}  // namespace engine
