#pragma once
// Holds frames to a target rate. Either a timer does it (wait() sleeps until the next frame is
// due) or the display does (vsync: each swap waits for the screen), in which case wait() only
// watches, and takes over with the timer when frames come much faster than the rate (a driver
// that accepted vsync but does not hold to it). A late frame does not make later frames hurry
// for long: more than a frame behind, the schedule restarts from the late frame; unless the
// pacer keeps to the clock (for sound that plays in real time), where frames come without
// waiting until the schedule is caught up.
#include "platform/app/PacingClock.h"

namespace eng {

class FramePacer {
 public:
  // `framesPerSecond` <= 0 means no limit.
  explicit FramePacer(double framesPerSecond, PacingClock& clock = PacingClock::system());
  // Returns when the next frame is due.
  void wait();
  // Changes the target rate; the next wait() starts the new schedule.
  void setRate(double framesPerSecond);
  double rate() const { return rate_; }
  // Tells whether the display's vsync holds frames to the rate.
  void setDisplayPaced(bool paced);
  // True while the pacer leaves the pacing to the display.
  bool displayPaced() const { return displayPaced_; }
  // Makes late frames up instead of restarting the schedule, so that frame n comes at the
  // start plus n periods (or as soon as it can after that).
  void setKeepToClock(bool keep) { keepToClock_ = keep; }

  // The rate a window follows on a display that refreshes `displayHz` times a second (0 when
  // it does not say): its own from 30 to 240 (60, 90, 120, 144 Hz alike, under vsync), else
  // `fallback` (on the pacer's timer).
  static int rateForDisplay(int displayHz, int fallback);

 private:
  // Frames watched under vsync before deciding that the display does not pace them.
  static constexpr int kWatchedFrames = 30;

  void watchDisplay();

  PacingClock& clock_;
  double rate_ = 0;
  PacingClock::Duration period_{};
  PacingClock::TimePoint next_{};
  bool started_ = false;
  bool displayPaced_ = false;
  bool keepToClock_ = false;
  PacingClock::TimePoint watchStart_{};
  int watched_ = -1;  // frames seen under vsync; -1 before the first
};

}  // namespace eng
