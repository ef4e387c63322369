#pragma once
// Identity shared by everything a Ref can point at (scene objects and components).
// Each live Object owns a slot in a process-wide table; the slot's generation changes when the
// object dies, so a stale handle fails cleanly instead of reaching whatever reused the memory.
#include <cstdint>

namespace engine {

class Object {
 public:
  Object();
  // A copy is a new object: it gets its own identity, never the source's.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  uint32_t SlotIndex() const { return slot_; }
  uint32_t SlotGeneration() const { return generation_; }

  // The live object in a slot, or null when that generation has died.
  static Object* Lookup(uint32_t slot, uint32_t generation);
  // Live objects right now (for tests and the debug overlay).
  static uint32_t LiveCount();

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
