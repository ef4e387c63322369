#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace detail {
const ObjectSlot* g_objectSlots = nullptr;
uint32_t g_objectSlotCount = 0;
}  // namespace detail
namespace {

using Slot = detail::ObjectSlot;

// Slot 0 is never handed out, so a zero handle is always empty.
struct SlotTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free;
  uint32_t live = 0;
  // Handles read at exit, after the table is gone, find nothing.
  ~SlotTable() {
    detail::g_objectSlots = nullptr;
    detail::g_objectSlotCount = 0;
  }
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
    detail::g_objectSlots = t.slots.data();
    detail::g_objectSlotCount = static_cast<uint32_t>(t.slots.size());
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

}  // namespace engine
