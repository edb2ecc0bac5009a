/*
 * Follows one finger from press to lift: fingerDown() claims the pointer and stores the id, and
 * the other two answer with nothing for a different id or when none is held.
 */
#include "platform/app/PrimaryPointer.h"

namespace eng {

AppEvent pointerEvent(AppEventKind kind, float x, float y) {
  AppEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

std::optional<AppEvent> PrimaryPointer::fingerDown(int64_t finger, float x, float y) {
  // A second finger neither replaces the first nor takes over when it lifts; it must go down
  // again.
  if (active_) return std::nullopt;
  active_ = true;
  finger_ = finger;
  return pointerEvent(AppEventKind::PointerDown, x, y);
}

std::optional<AppEvent> PrimaryPointer::fingerMove(int64_t finger, float x, float y) {
  if (!active_ || finger != finger_) return std::nullopt;
  return pointerEvent(AppEventKind::PointerMove, x, y);
}

std::optional<AppEvent> PrimaryPointer::fingerUp(int64_t finger, float x, float y) {
  if (!active_ || finger != finger_) return std::nullopt;
  active_ = false;
  return pointerEvent(AppEventKind::PointerUp, x, y);
}

}  // namespace eng
