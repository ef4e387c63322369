#pragma once
// Routines: timed behaviour written as C++20 coroutines.
//
//   Routine Countdown(float seconds) {
//     while (seconds > 0) { co_await Wait::Seconds(1); seconds -= 1; }
//   }
//   countdown = StartRoutine(Countdown(3));   // runs at once up to the first wait
//
// A routine belongs to the component that started it and ends for good when that component's
// object stops being active. Waits run on game time. Coroutine frames come from a recycling
// pool, so starting routines during play does not touch the heap once the pool is warm.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

class Component;

struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame, Until };

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    uint32_t slot = 0;  // scheduler slot once started
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  explicit operator bool() const { return static_cast<bool>(handle_); }
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {
// Registers the wait of the routine that is running now.
void SuspendCurrent(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double arg,
                    bool (*test)(void*), void* ctx);
}  // namespace detail

namespace Wait {

struct SecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    detail::SuspendCurrent(h, WaitKind::Seconds, seconds, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

struct FrameAwaiter {
  WaitKind kind;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    detail::SuspendCurrent(h, kind, 0, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

template <class F>
struct UntilAwaiter {
  F predicate;
  bool await_ready() { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    detail::SuspendCurrent(
        h, WaitKind::Until, 0, [](void* p) { return static_cast<bool>((*static_cast<F*>(p))()); },
        &predicate);
  }
  void await_resume() const noexcept {}
};

// Resumes once this many seconds of game time have passed (never while the time scale is 0).
inline SecondsAwaiter Seconds(float s) {
  return {s};
}
// Resumes in the routine step of the next frame.
inline FrameAwaiter NextFrame() {
  return {WaitKind::NextFrame};
}
// Resumes after this frame has been rendered, before the frame's pending destroys.
inline FrameAwaiter EndOfFrame() {
  return {WaitKind::EndOfFrame};
}
// Resumes in the first routine step in which the predicate holds (tested once per frame).
template <class F>
UntilAwaiter<F> Until(F predicate) {
  return {std::move(predicate)};
}

}  // namespace Wait
}  // namespace engine
