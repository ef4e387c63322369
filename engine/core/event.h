#pragma once
// Event<Args...>: a list of (target, method) subscribers. Keep events in a world's service (the
// game's are in GameEvents), never in a static: a static list is shared by every world of the
// process and outlives the subscribers of each.
//
//   Event<bool> OnHospital;                                           // a member of a service
//   OnHospital.Subscribe(this, &PlayerController::HandleHospital);   // in OnEnable
//   OnHospital.Unsubscribe(this, &PlayerController::HandleHospital); // in OnDisable
//   OnHospital.Raise(true);
//
// Subscribing twice runs twice; Unsubscribe removes the most recent equal pair. A raise calls
// the list as it stood when the raise began: changes made during it count from the next raise.
// A subscriber that is a scene object or component and has been destroyed is skipped.
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  template <class C>
  void Subscribe(C* target, void (C::*method)(Args...)) {
    Writable().push_back(MakeEntry(target, method));
  }
  template <class C>
  void Unsubscribe(C* target, void (C::*method)(Args...)) {
    Entry key = MakeEntry(target, method);
    auto& list = Writable();
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i].Same(key)) {
        list.erase(list.begin() + static_cast<long>(i));
        return;
      }
    }
  }
  void Raise(Args... args) {
    if (!list_ || list_->empty()) return;
    // Holding a reference keeps this snapshot alive; a change during the raise copies the list.
    std::shared_ptr<List> snapshot = list_;
    ++raising_;
    bool sawDead = false;
    for (const Entry& e : *snapshot) {
      if (e.slot && !Object::Lookup(e.slot, e.generation)) {
        sawDead = true;
        continue;
      }
      e.thunk(e.target, e.method, args...);
    }
    --raising_;
    snapshot.reset();
    // Subscribers destroyed without unsubscribing leave once the outermost raise is over, so a
    // long session's lists do not grow with them.
    if (sawDead && raising_ == 0) {
      List& list = Writable();
      std::erase_if(list,
                    [](const Entry& e) { return e.slot && !Object::Lookup(e.slot, e.generation); });
    }
  }
  // Makes room for this many subscribers (a level's crowd each subscribing as it walks), in the
  // list and in the one a change during a raise moves to.
  void Reserve(size_t count) {
    Writable().reserve(count);
    if (!spare_) spare_ = std::make_shared<List>();
    // Not one a raise still walks.
    if (spare_.use_count() == 1) spare_->reserve(count);
  }
  void Clear() {
    list_.reset();
    spare_.reset();
  }
  size_t Count() const { return list_ ? list_->size() : 0; }

 private:
  struct Entry {
    void* target;
    alignas(void*) unsigned char method[2 * sizeof(void*)];
    void (*thunk)(void*, const unsigned char*, Args...);
    uint32_t slot;
    uint32_t generation;
    bool Same(const Entry& o) const {
      return target == o.target && thunk == o.thunk &&
             std::memcmp(method, o.method, sizeof(method)) == 0;
    }
  };
  using List = std::vector<Entry>;

  template <class C>
  static Entry MakeEntry(C* target, void (C::*method)(Args...)) {
    using M = void (C::*)(Args...);
    static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large");
    Entry e{};
    e.target = target;
    std::memcpy(e.method, &method, sizeof(M));
    e.thunk = [](void* t, const unsigned char* m, Args... a) {
      M fn;
      std::memcpy(&fn, m, sizeof(M));
      (static_cast<C*>(t)->*fn)(a...);
    };
    // Through an interface a component implements, too: the raise must still see it die.
    const Object* object = nullptr;
    if constexpr (std::is_base_of_v<Object, C>) {
      object = target;
    } else if constexpr (std::is_polymorphic_v<C>) {
      object = dynamic_cast<const Object*>(target);
    }
    e.slot = object ? object->SlotIndex() : 0;
    e.generation = object ? object->SlotGeneration() : 0;
    if (object && e.slot == 0) e.slot = UINT32_MAX;  // already destroyed: never called
    return e;
  }

  List& Writable() {
    if (!list_) {
      list_ = std::make_shared<List>();
    } else if (raising_ > 0 && list_.use_count() > 1) {
      // The list a raise walks is left to it, and taken back for the next change once no raise
      // holds it, so a subscriber coming or going in a handler takes nothing from the heap.
      std::shared_ptr<List> next =
          spare_ && spare_.use_count() == 1 ? std::move(spare_) : std::make_shared<List>();
      next->assign(list_->begin(), list_->end());
      spare_ = std::move(list_);
      list_ = std::move(next);
    }
    return *list_;
  }

  std::shared_ptr<List> list_;
  std::shared_ptr<List> spare_;  // the list before the last change made during a raise
  int raising_ = 0;
};

}  // namespace engine
