/*
 * Computes a two-integrator filter step and returns its low, band and high outputs together; ic1_
 * and ic2_ carry over, so each signal needs its own object, fed in order.
 */
#include "tools/synth/SvfFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

SvfFilter::Out SvfFilter::process(double in, double freq, double q, double sampleRate) {
  // At 44100 Hz this holds the cutoff between 10 and 19845 Hz, since tan grows without bound
  // towards half the rate.
  double fc = std::clamp(freq, 10.0, sampleRate * 0.45);
  double g = std::tan(std::numbers::pi * fc / sampleRate);
  double k = 1.0 / q;
  double a1 = 1.0 / (1.0 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = in - ic2_;
  double v1 = a1 * ic1_ + a2 * v3;
  double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {v2, v1, in - k * v1 - v2};
}

}  // namespace synth
