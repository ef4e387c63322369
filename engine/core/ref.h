#pragma once
// Ref<T>: a weak handle to a scene object or component (or an interface one implements).
// It reads as empty once its target is destroyed. Game code keeps these, never raw pointers,
// across frames.
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* target) { Reset(target); }

  Object* Target() const { return slot_ ? Object::Lookup(slot_, generation_) : nullptr; }
  // A hint that this handle is read soon: asks memory for its slot.
  [[gnu::always_inline]] void PrefetchTarget() const { Object::PrefetchSlot(slot_); }
  void Reset(Object* target = nullptr) {
    slot_ = target ? target->SlotIndex() : 0;
    generation_ = target ? target->SlotGeneration() : 0;
  }
  bool operator==(const RefBase& o) const {
    return slot_ == o.slot_ && generation_ == o.generation_;
  }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(ToObject(target)) {}
  Ref(T& target) : RefBase(ToObject(&target)) {}

  T* Get() const { return FromObject(Target()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(const Ref& o) const { return RefBase::operator==(o); }

  static Object* ToObject(T* p) {
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return p;
    } else {
      return dynamic_cast<Object*>(p);
    }
  }
  static T* FromObject(Object* o) {
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      return dynamic_cast<T*>(o);
    }
  }
};

}  // namespace engine
