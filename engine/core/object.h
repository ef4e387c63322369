#pragma once
// Identity shared by everything a Ref can point at (scene objects and components).
// Each live Object owns a slot in a process-wide table; the slot's generation changes when the
// object dies, so a stale handle fails cleanly instead of reaching whatever reused the memory.
#include <cstdint>

namespace engine {

class World;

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

 private:
  friend class World;
  // Ends this identity before the memory goes: handles read as empty from now on. The world does
  // this as an object is destroyed, though it frees the memory a little later.
  void Retire();

  uint32_t slot_ = 0;  // 0 once retired
  uint32_t generation_ = 0;
};

}  // namespace engine
