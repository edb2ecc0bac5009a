#pragma once
// The length of each frame as the game should step it. Frames held to a rate (by vsync or a
// timer) arrive a period apart give or take some jitter; stepping the measured times would
// make the game's fixed steps fall unevenly across frames. So a frame within a tenth of the
// period counts as exactly one period, and what that leaves out is carried into later frames:
// game time keeps to the clock within that tenth. Slower or late frames count what they took in
// whole eighths of the period (the rest carried too): a recorded run keeps each frame's length
// as a small whole number, and a replay steps exactly the same frames (an eighth of a period
// is 2 ms at 60 Hz, below what the eye sees of motion drawn at the frame's time).
#include "platform/app/PacingClock.h"

namespace eng {

class FrameClock {
 public:
  explicit FrameClock(PacingClock& clock = PacingClock::system());
  // The rate frames are held to; 0 steps every frame by the time measured.
  void setRate(double framesPerSecond);
  // Seconds since the previous call (one period, or 0 without a rate, for the first frame:
  // the time before it was spent starting up, not playing).
  double tick();
  // The length of `eighths` eighths of a period at `framesPerSecond`, as tick() gives it: eight
  // make exactly 1.0 / framesPerSecond.
  static double eighths(int eighths, double framesPerSecond);

 private:
  PacingClock& clock_;
  double period_ = 0;
  PacingClock::TimePoint last_{};
  bool started_ = false;
  double carried_ = 0;  // measured time not yet given to the game (may be negative)
};

}  // namespace eng
