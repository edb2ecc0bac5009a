#include "platform/app/FramePacer.h"

#include <thread>

namespace eng {

FramePacer::FramePacer(double framesPerSecond) { setRate(framesPerSecond); }

void FramePacer::setRate(double framesPerSecond) {
  period_ = framesPerSecond > 0.0 ? std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(1.0 / framesPerSecond))
                                  : Clock::duration::zero();
  started_ = false;
}

void FramePacer::wait() {
  if (period_ == Clock::duration::zero()) return;
  const Clock::time_point now = Clock::now();
  if (!started_ || now > next_ + period_) {
    // First frame, or more than a frame late: start the schedule from now.
    started_ = true;
    next_ = now + period_;
    return;
  }
  std::this_thread::sleep_until(next_);
  next_ += period_;
}

}  // namespace eng
