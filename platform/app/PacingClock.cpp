/*
 * Supplies the steady clock behind system() as one stateless instance, built on the first call and
 * shared by later callers.
 */
#include "platform/app/PacingClock.h"

#include <thread>

namespace eng {

namespace {
class SteadyPacingClock final : public PacingClock {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
  void sleepUntil(TimePoint when) override { std::this_thread::sleep_until(when); }
};
}  // namespace

PacingClock& PacingClock::system() {
  static SteadyPacingClock clock;
  return clock;
}

}  // namespace eng
