#pragma once
// The clock that frame pacing reads and sleeps on. The game uses the steady clock; tests give
// the pacer a clock of their own so that frame timing is checked without waiting.
#include <chrono>

namespace eng {

class PacingClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;

  virtual ~PacingClock() = default;
  // The time now.
  virtual TimePoint now() = 0;
  // Returns at `when` or a little after (at once when it has passed).
  virtual void sleepUntil(TimePoint when) = 0;

  // The steady clock and the thread's sleep.
  static PacingClock& system();
};

}  // namespace eng
