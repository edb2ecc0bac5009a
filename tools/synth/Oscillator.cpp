#include "tools/synth/Oscillator.h"

#include <cmath>
#include <numbers>

namespace synth {
namespace {
// Smooths a unit step at phase 0 over one sample, which removes most of a naive edge's aliasing.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

Oscillator::Oscillator(Wave wave, double duty, uint32_t noiseSeed)
    : wave_(wave), duty_(duty), state_(noiseSeed ? noiseSeed : 0x9E3779B9u) {}

double Oscillator::noise() {
  state_ ^= state_ << 13;  // xorshift32: fast and the same on every platform
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

double Oscillator::next(double freq, double sampleRate) {
  if (wave_ == Wave::Noise) return noise();
  double dt = std::fmin(freq / sampleRate, 0.49);
  double t = phase_;
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  switch (wave_) {
    case Wave::Sine:
      return std::sin(2.0 * std::numbers::pi * t);
    case Wave::Saw:
      return 2.0 * t - 1.0 - polyBlep(t, dt);
    case Wave::Square: {
      double v = t < duty_ ? 1.0 : -1.0;
      v += polyBlep(t, dt);
      double t2 = t - duty_;
      if (t2 < 0) t2 += 1.0;
      v -= polyBlep(t2, dt);
      // Keep a narrow pulse centred on zero so it does not carry a DC offset.
      return v - (2.0 * duty_ - 1.0);
    }
    case Wave::Triangle:
      return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
    case Wave::Noise:
      break;
  }
  return 0.0;
}

}  // namespace synth
