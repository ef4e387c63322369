#pragma once
// Identity shared by everything a Ref can point at (scene objects and components).
// Each live Object owns a slot in a process-wide table; the slot's generation changes when the
// object dies, so a stale handle fails cleanly instead of reaching whatever reused the memory.
#include <cstdint>

namespace engine {

class World;
class Object;

namespace detail {
// The slot table as Lookup reads it, kept by object.cpp as the table grows. Plain values that
// start zeroed, so a lookup before the first object exists finds nothing.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
extern const ObjectSlot* g_objectSlots;
extern uint32_t g_objectSlotCount;
}  // namespace detail

class Object {
 public:
  Object();
  // A copy is a new object: it gets its own identity, never the source's.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  uint32_t SlotIndex() const { return slot_; }
  uint32_t SlotGeneration() const { return generation_; }

  // The live object in a slot, or null when that generation has died. Inline: every Ref read
  // comes here, many thousands of times a frame with a crowd.
  static Object* Lookup(uint32_t slot, uint32_t generation) {
    if (slot == 0 || slot >= detail::g_objectSlotCount) return nullptr;
    const detail::ObjectSlot& s = detail::g_objectSlots[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  // A hint that this slot is looked up soon (see engine/core/prefetch.h).
  [[gnu::always_inline]] static void PrefetchSlot(uint32_t slot) {
    if (slot == 0 || slot >= detail::g_objectSlotCount) return;
    __builtin_prefetch(&detail::g_objectSlots[slot]);
  }

 private:
  friend class World;
  // Ends this identity before the memory goes: handles read as empty from now on. The world does
  // this as an object is destroyed, though it frees the memory a little later.
  void Retire();

  uint32_t slot_ = 0;  // 0 once retired
  uint32_t generation_ = 0;
};

}  // namespace engine
