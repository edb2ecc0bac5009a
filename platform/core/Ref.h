#pragma once
// Weak handle to an Object (a GameObject or a component). Reads null once the
// target is destroyed; a missing optional reference is simply tested and skipped.
#include "platform/core/Object.h"

namespace eng {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { *this = p; }
  template <class U>
  Ref(const Ref<U>& other) : slot_(other.slot_), generation_(other.generation_) {
    static_assert(std::is_base_of_v<T, U>);
  }
  Ref& operator=(T* p) {
    if (p) {
      const Object* o = p;
      slot_ = o->handleSlot();
      generation_ = o->handleGeneration();
    } else {
      slot_ = 0;
      generation_ = 0;
    }
    return *this;
  }

  T* get() const { return static_cast<T*>(ObjectTable::lookup(slot_, generation_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { slot_ = generation_ = 0; }

 private:
  template <class U>
  friend class Ref;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace eng
