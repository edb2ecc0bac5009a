/*
 * Labels finger events by one remembered id: a down claims the pointer when it is free, and moves
 * and ups are compared with that id until it lifts.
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

namespace {
AppEvent touchEvent(AppEventKind kind, int64_t finger, float x, float y) {
  AppEvent e = pointerEvent(kind, x, y);
  e.finger = finger;
  return e;
}
}  // namespace

AppEvent PrimaryPointer::fingerDown(int64_t finger, float x, float y) {
  // A finger that lands here is not promoted when the primary lifts; its moves stay FingerMove,
  // and only a new fingerDown claims the pointer.
  if (active_) return touchEvent(AppEventKind::FingerDown, finger, x, y);
  active_ = true;
  finger_ = finger;
  return touchEvent(AppEventKind::PointerDown, finger, x, y);
}

AppEvent PrimaryPointer::fingerMove(int64_t finger, float x, float y) {
  // finger_ keeps its old id after a lift, so it counts only while active_ is set.
  const bool primary = active_ && finger == finger_;
  return touchEvent(primary ? AppEventKind::PointerMove : AppEventKind::FingerMove, finger, x, y);
}

AppEvent PrimaryPointer::fingerUp(int64_t finger, float x, float y) {
  if (!active_ || finger != finger_) return touchEvent(AppEventKind::FingerUp, finger, x, y);
  active_ = false;
  return touchEvent(AppEventKind::PointerUp, finger, x, y);
}

}  // namespace eng
