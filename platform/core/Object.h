#pragma once
// Base of everything a weak handle can point at (objects and components).
// Each live Object owns a slot in a global table; a handle stores slot + generation
// and reads null once the slot's generation moved on (the object was destroyed).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

 private:
  uint32_t slot_;
  uint32_t generation_;
};

// The slot table behind weak handles.
class ObjectTable {
 public:
  static Object* lookup(uint32_t slot, uint32_t generation) {
    auto& e = entries();
    if (slot == 0 || slot >= e.size()) return nullptr;
    const Entry& en = e[slot];
    return en.generation == generation ? en.object : nullptr;
  }
  static size_t liveCount();

 private:
  friend class Object;
  struct Entry {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // Defined here so that every handle read (Ref::get) is inlined.
  static std::vector<Entry>& entries() {
    static std::vector<Entry> table(1);  // slot 0 is the null handle
    return table;
  }
  static std::vector<uint32_t>& freeSlots();
};

}  // namespace eng
