#include "platform/app/FramePacer.h"

#include <string>

#include "platform/log/Log.h"

namespace eng {

FramePacer::FramePacer(double framesPerSecond, PacingClock& clock) : clock_(clock) {
  setRate(framesPerSecond);
}

int FramePacer::rateForDisplay(int displayHz, int fallback) {
  // Below 30 motion is seen to step; above 240 the frames would cost more than they show.
  return displayHz >= 30 && displayHz <= 240 ? displayHz : fallback;
}

void FramePacer::setRate(double framesPerSecond) {
  rate_ = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
  period_ = rate_ > 0.0 ? std::chrono::duration_cast<PacingClock::Duration>(
                              std::chrono::duration<double>(1.0 / rate_))
                        : PacingClock::Duration::zero();
  started_ = false;
  watched_ = -1;
}

void FramePacer::setDisplayPaced(bool paced) {
  displayPaced_ = paced;
  started_ = false;
  watched_ = -1;
}

void FramePacer::wait() {
  if (period_ == PacingClock::Duration::zero()) return;
  if (displayPaced_) {
    watchDisplay();
    if (displayPaced_) return;
  }
  const PacingClock::TimePoint now = clock_.now();
  if (!started_ || (!keepToClock_ && now > next_ + period_)) {
    // First frame, or more than a frame late: start the schedule from now.
    started_ = true;
    next_ = now + period_;
    return;
  }
  clock_.sleepUntil(next_);
  next_ += period_;
}

void FramePacer::watchDisplay() {
  const PacingClock::TimePoint now = clock_.now();
  if (watched_ < 0) {
    watchStart_ = now;
    watched_ = 0;
    return;
  }
  if (++watched_ < kWatchedFrames) return;
  // A display that holds frames to the rate takes a period a frame; one that lets them through
  // takes what the game needs. A quarter short on average is not the display.
  const auto expected = period_ * watched_;
  if (now - watchStart_ < expected * 3 / 4) {
    displayPaced_ = false;
    started_ = false;
    Log::info("FramePacer: the display does not hold frames to " +
              std::to_string(static_cast<int>(rate_)) + " a second with vsync; a timer paces them");
  }
  watchStart_ = now;
  watched_ = 0;
}

}  // namespace eng
