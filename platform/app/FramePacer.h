#pragma once
// Sleeps so that frames come no faster than a target rate (vsync is off). A late frame does
// not make later frames hurry: the schedule restarts from the late frame.
#include <chrono>

namespace eng {

class FramePacer {
 public:
  // `framesPerSecond` <= 0 means no limit.
  explicit FramePacer(double framesPerSecond);
  // Sleeps until the next frame is due.
  void wait();
  // Changes the target rate; the next wait() starts the new schedule.
  void setRate(double framesPerSecond);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration period_{};
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace eng
