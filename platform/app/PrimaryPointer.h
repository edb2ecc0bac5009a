#pragma once
// Picks the one pointer the game listens to from mouse and touch input: the left mouse button,
// or the first finger down. Other fingers are no pointer until it lifts, but are still reported
// (as finger events), so that a swipe of any finger can be read. No SDL types, so it is tested
// without a window.
#include <cstdint>

#include "platform/app/AppEvent.h"

namespace eng {

class PrimaryPointer {
 public:
  // A finger went down / moved / went up at (x, y) window pixels. Returns the event it makes: a
  // pointer event for the primary finger, a finger event for any other.
  AppEvent fingerDown(int64_t finger, float x, float y);
  AppEvent fingerMove(int64_t finger, float x, float y);
  AppEvent fingerUp(int64_t finger, float x, float y);
  // True while a finger is acting as the pointer.
  bool fingerActive() const { return active_; }

 private:
  bool active_ = false;
  int64_t finger_ = 0;
};

// A pointer event of `kind` at (x, y).
AppEvent pointerEvent(AppEventKind kind, float x, float y);

}  // namespace eng
