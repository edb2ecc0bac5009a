/*
 * Turns clock readings into step lengths through a running remainder: tick() adds the measured
 * time to carried_, subtracts what it returns, and leaves the rest for the next call.
 */
#include "platform/app/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr double kSnap = 0.1;  // fraction of the period counted as jitter
}

FrameClock::FrameClock(PacingClock& clock) : clock_(clock) {}

void FrameClock::setRate(double framesPerSecond) {
  period_ = framesPerSecond > 0.0 ? 1.0 / framesPerSecond : 0.0;
  carried_ = 0;
}

double FrameClock::tick() {
  const PacingClock::TimePoint now = clock_.now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return period_;
  }
  const double measured = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  carried_ += measured;
  // At 60 Hz, a measured 17.5 ms returns 16.67 ms and carries 0.83 ms; a following 15.9 ms then
  // totals 16.73 ms and snaps again.
  if (period_ > 0 && std::abs(carried_ - period_) <= kSnap * period_) {
    carried_ -= period_;
    return period_;
  }
  if (period_ <= 0) {
    const double seconds = carried_;
    carried_ = 0;
    return seconds;
  }
  const double eighth = period_ / 8;  // exact: a power of two
  // At least one eighth, so a very short frame still moves time forward and carried_ goes negative
  // until later frames repay it.
  const double n = std::max(1.0, std::round(carried_ / eighth));
  const double seconds = n * eighth;
  carried_ -= seconds;
  return seconds;
}

double FrameClock::eighths(int eighths, double framesPerSecond) {
  return eighths * ((1.0 / framesPerSecond) / 8);
}

}  // namespace eng
