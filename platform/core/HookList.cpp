/*
 * Keeps components in a list where each stores its own index, so removing a listed one needs no
 * search. settle closes holes in order, then appends the waiting additions.
 */
#include "platform/core/HookList.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace eng {

namespace {
// Marks a component waiting in pending_; -1 means not listed, and 0 or more is an index into
// items_.
constexpr int32_t kPending = -2;
}

void HookList::add(Component* c) {
  int32_t& idx = c->hookIndex_[hook_];
  if (idx != -1) return;
  if (walking_) {
    idx = kPending;
    pending_.push_back(c);
    return;
  }
  idx = static_cast<int32_t>(items_.size());
  items_.push_back(c);
}

void HookList::remove(Component* c) {
  int32_t& idx = c->hookIndex_[hook_];
  if (idx == -1) return;
  if (idx == kPending) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), c), pending_.end());
  } else {
    items_[idx] = nullptr;
    ++holes_;
  }
  idx = -1;
  // 33 holes in 65 slots trigger compaction, 33 in 66 do not.
  if (!walking_ && holes_ > 32 && holes_ * 2 > items_.size()) settle();
}

void HookList::settle() {
  if (holes_) {
    size_t w = 0;
    for (size_t r = 0; r < items_.size(); ++r) {
      if (Component* c = items_[r]) {
        c->hookIndex_[hook_] = static_cast<int32_t>(w);
        items_[w++] = c;
      }
    }
    items_.resize(w);
    holes_ = 0;
  }
  for (Component* c : pending_) {
    c->hookIndex_[hook_] = static_cast<int32_t>(items_.size());
    items_.push_back(c);
  }
  pending_.clear();
}

}  // namespace eng
