/*
 * Follows each finger from its Down sample and queues one direction as soon as its displacement is
 * long enough and leans clearly to one axis. poll does this work, whether reached through update
 * or called directly, and getSwipeDirection empties the queue that it fills. The fInitial, fFinal
 * and input fields are shared by all fingers, so they describe just the touch handled last.
 */
#include "runner/TouchController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"

using Dir = TouchController::SwipeDirection;

void TouchController::start() {
  sSwipeDirection = Dir::Null;
  fInitialX = fInitialY = fFinalX = fFinalY = 0;
  iTouchStateFlag = 0;
  inputX = inputY = slope = fDistance = 0;
}

void TouchController::update() { poll(); }

void TouchController::poll() {
  const int frame = eng::Time::frameCount();
  // Reading the same samples twice would restart a track at its Down and queue its swipe again.
  if (frame == polledFrame_) return;
  polledFrame_ = frame;
  using Phase = eng::TouchSample::Phase;
  const float width = static_cast<float>(eng::Input::screenWidth());
  for (const eng::TouchSample& s : eng::Input::touchSamples()) {
    auto track = std::find_if(tracks_.begin(), tracks_.end(),
                              [&](const Track& t) { return t.finger == s.finger; });
    if (s.phase == Phase::Down) {
      // A finger down again is a new touch (a lift the game did not see ends the old one).
      if (track != tracks_.end()) tracks_.erase(track);
      tracks_.push_back({s.finger, s.position, false});
      fInitialX = s.position.x;
      fInitialY = s.position.y;
      continue;
    }
    if (track == tracks_.end()) continue;  // a touch that began before the game was reading
    // Measured from the touch's own start, not from the previous sample, so a slow drag adds up.
    // The shared fields are reloaded because another finger may have written them since.
    if (!track->found) {
      fInitialX = track->start.x;
      fInitialY = track->start.y;
      fFinalX = s.position.x;
      fFinalY = s.position.y;
      const Dir d = swipeDirection(width);
      if (d != Dir::Null) {
        track->found = true;
        if (waiting_.size() >= kWaitingLimit) waiting_.pop_front();
        waiting_.push_back(d);
      }
    }
    // Comes after the classification, so the lifting sample can still complete a swipe.
    if (s.phase == Phase::Up) tracks_.erase(track);
  }
  // A finger whose swipe was already read does not count, even while it stays down.
  iTouchStateFlag =
      std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return !t.found; }) ? 1 : 0;
  sSwipeDirection = waiting_.empty() ? Dir::Null : waiting_.front();
}

TouchController::SwipeDirection TouchController::getSwipeDirection() {
  if (waiting_.empty()) return Dir::Null;
  const Dir d = waiting_.front();
  waiting_.pop_front();
  sSwipeDirection = waiting_.empty() ? Dir::Null : waiting_.front();
  return d;
}

// A finger still on the screen loses its track, so poll ignores it until its next Down.
void TouchController::dropWaiting() {
  waiting_.clear();
  tracks_.clear();
  sSwipeDirection = Dir::Null;
  iTouchStateFlag = 0;
}

TouchController::SwipeDirection TouchController::swipeDirection(float screenWidth) {
  inputX = fFinalX - fInitialX;
  inputY = fFinalY - fInitialY;
  slope = inputY / inputX;
  fDistance = std::sqrt(inputX * inputX + inputY * inputY);
  return classify(inputX, inputY, screenWidth, fSensitivity);
}

TouchController::SwipeDirection TouchController::classify(float dx, float dy, float screenWidth,
                                                          float sensitivity) {
  float distance = std::sqrt(dx * dx + dy * dy);
  // At a sensitivity of 25, a screen 1000 wide needs a swipe longer than 40.
  if (!(distance > screenWidth / sensitivity)) return Dir::Null;
  float s = dy / dx;  // infinite for a purely vertical swipe
  // Up is positive dy: (30, 60) gives s = 2 and (-30, 60) gives s = -2, both Up. An exact diagonal
  // matches no case and gives Null, so the touch stays open for a later sample to decide.
  if ((dx >= 0 && dy > 0 && s > 1) || (dx <= 0 && dy > 0 && s < -1)) return Dir::Up;
  if (dx > 0 && ((dy >= 0 && s >= 0 && s < 1) || (dy <= 0 && s > -1 && s <= 0))) return Dir::Right;
  if (dx < 0 && ((dy >= 0 && s > -1 && s <= 0) || (dy <= 0 && s >= 0 && s < 1))) return Dir::Left;
  if ((dx >= 0 && dy < 0 && s < -1) || (dx <= 0 && dy < 0 && s > 1)) return Dir::Down;
  return Dir::Null;
}

void TouchController::describe(eng::TypeBuilder<TouchController>& b) {
  b.field<&TouchController::fSensitivity>("fSensitivity");
}

const std::vector<std::pair<Dir, const char*>>& eng::EnumNames<Dir>::list() {
  static const std::vector<std::pair<Dir, const char*>> l = {{Dir::Null, "Null"},
                                                             {Dir::Down, "Down"},
                                                             {Dir::Up, "Up"},
                                                             {Dir::Right, "Right"},
                                                             {Dir::Left, "Left"}};
  return l;
}
