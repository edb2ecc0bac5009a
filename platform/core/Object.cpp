/*
 * Gives each Object a table slot and reuses freed slots, last freed first.
 */
#include "platform/core/Object.h"

namespace eng {

std::vector<uint32_t>& ObjectTable::freeSlots() {
  static std::vector<uint32_t> slots;
  return slots;
}
// Slot 0, the null handle, is not counted.
size_t ObjectTable::liveCount() { return entries().size() - 1 - freeSlots().size(); }

Object::Object() {
  auto& e = ObjectTable::entries();
  auto& free = ObjectTable::freeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(e.size());
    e.emplace_back();
  }
  e[slot_].object = this;
  generation_ = e[slot_].generation;
}

Object::~Object() {
  auto& e = ObjectTable::entries();
  e[slot_].object = nullptr;
  // Old handles stop matching, even after the slot is reused.
  e[slot_].generation++;
  ObjectTable::freeSlots().push_back(slot_);
}

}  // namespace eng
