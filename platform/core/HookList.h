#pragma once
// The components that receive one per-frame hook. Adding or removing during a
// walk is allowed: removals leave a hole, additions wait until the walk ends.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Component;

class HookList {
 public:
  explicit HookList(int hook) : hook_(hook) {}
  void add(Component* c);
  void remove(Component* c);
  template <class F>
  void walk(F&& f) {
    ++walking_;
    for (size_t i = 0; i < items_.size(); ++i)
      if (Component* c = items_[i]) f(c);
    if (--walking_ == 0) settle();
  }
  size_t size() const { return items_.size() - holes_ + pending_.size(); }

 private:
  void settle();
  int hook_;
  int walking_ = 0;
  size_t holes_ = 0;
  std::vector<Component*> items_;
  std::vector<Component*> pending_;
};

}  // namespace eng
