/*
 * Calls go through a table of three functions (call, move, destroy) made per stored type; ops_
 * points to it and is null while the callback is empty. The buffer holds either the callable
 * itself or a pointer to it, and the chosen table alone knows which, so the members that call,
 * move and destroy need no test. A move hands over the contents and leaves the source empty.
 */
#pragma once
// A move-only callable that keeps small captures inside itself, so a pooled tween can hold its
// callbacks without touching the heap. Larger captures still work, on the heap, paid once when
// the callback is set (never per call).
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Sig, size_t Capacity = 48>
class Callback;

template <class R, class... A, size_t Capacity>
class Callback<R(A...), Capacity> {
 public:
  Callback() = default;
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_r_v<R, F&, A...>)
      Callback(F&& f) {  // NOLINT: implicit on purpose, like std::function
    Assign(std::forward<F>(f));
  }
  Callback(Callback&& o) noexcept { Take(o); }
  Callback& operator=(Callback&& o) noexcept {
    if (this != &o) {
      Reset();
      Take(o);
    }
    return *this;
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  // Reads ops_ without a test, so the callback must not be empty: check it with operator bool
  // first.
  R operator()(A... a) { return ops_->call(buffer_, std::forward<A>(a)...); }
  void Reset() {
    if (ops_) ops_->destroy(buffer_);
    ops_ = nullptr;
  }

 private:
  struct Ops {
    R (*call)(void*, A&&...);
    void (*move)(void* dst, void* src);
    void (*destroy)(void*);
  };

  // The move members are noexcept, so a callable whose move may throw goes to the heap, where
  // moving copies just a pointer.
  template <class D>
  static constexpr bool kInline =
      sizeof(D) <= Capacity &&
      alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static const Ops* InlineOps() {
    static const Ops ops{
        [](void* b, A&&... a) -> R { return (*static_cast<D*>(b))(std::forward<A>(a)...); },
        [](void* dst, void* src) {
          new (dst) D(std::move(*static_cast<D*>(src)));
          static_cast<D*>(src)->~D();
        },
        [](void* b) { static_cast<D*>(b)->~D(); }};
    return &ops;
  }
  template <class D>
  static const Ops* HeapOps() {
    static const Ops ops{
        [](void* b, A&&... a) -> R { return (**static_cast<D**>(b))(std::forward<A>(a)...); },
        [](void* dst, void* src) { *static_cast<D**>(dst) = *static_cast<D**>(src); },
        [](void* b) { delete *static_cast<D**>(b); }};
    return &ops;
  }

  template <class F>
  void Assign(F&& f) {
    using D = std::decay_t<F>;
    if constexpr (kInline<D>) {
      new (buffer_) D(std::forward<F>(f));
      ops_ = InlineOps<D>();
    } else {
      *reinterpret_cast<D**>(buffer_) = new D(std::forward<F>(f));
      ops_ = HeapOps<D>();
    }
  }
  // Writes straight over the buffer, so this callback must be empty; move assignment calls Reset
  // first for that reason.
  void Take(Callback& o) {
    if (!o.ops_) return;
    o.ops_->move(buffer_, o.buffer_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buffer_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
