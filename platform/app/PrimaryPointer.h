#pragma once
// Picks the one pointer the game listens to from mouse and touch input: the left mouse button,
// or the first finger down (others are ignored until it lifts). No SDL types, so it is tested
// without a window.
#include <cstdint>
#include <optional>

#include "platform/app/AppEvent.h"

namespace eng {

class PrimaryPointer {
 public:
  // A finger went down / moved / went up at (x, y) window pixels. Returns the pointer event it
  // makes, if it is the primary finger.
  std::optional<AppEvent> fingerDown(int64_t finger, float x, float y);
  std::optional<AppEvent> fingerMove(int64_t finger, float x, float y);
  std::optional<AppEvent> fingerUp(int64_t finger, float x, float y);
  // True while a finger is acting as the pointer.
  bool fingerActive() const { return active_; }

 private:
  bool active_ = false;
  int64_t finger_ = 0;
};

// A pointer event of `kind` at (x, y).
AppEvent pointerEvent(AppEventKind kind, float x, float y);

}  // namespace eng
