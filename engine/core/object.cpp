#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Slot 0 is never handed out, so a zero handle is always empty.
struct SlotTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free;
  uint32_t live = 0;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  if (t.free.empty()) {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  } else {
    slot_ = t.free.back();
    t.free.pop_back();
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  ++t.live;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  Retire();
}

void Object::Retire() {
  if (slot_ == 0) return;
  SlotTable& t = Table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  t.free.push_back(slot_);
  --t.live;
  slot_ = 0;
}

Object* Object::Lookup(uint32_t slot, uint32_t generation) {
  SlotTable& t = Table();
  if (slot == 0 || slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
