/*
 * Renders one layer of a note into mono samples. Each sample takes its pitch from sweep and
 * vibrato, runs through the oscillator, then the formants in parallel, then lowpass and highpass
 * in series, and is scaled by envelope, gains and tremolo. Oscillator and filters keep state
 * between samples, so the loop must run in order.
 */
#include "tools/synth/LayerRenderer.h"

#include <cmath>
#include <numbers>

#include "tools/synth/Envelope.h"
#include "tools/synth/Oscillator.h"
#include "tools/synth/SvfFilter.h"

namespace synth {
namespace {

// A filter whose cutoff glides exponentially from `from` to `to`; coefficients are only
// recomputed while it moves.
class SweptFilter {
 public:
  SweptFilter(double from, double to, double q) : from_(from), to_(to), q_(q) {}
  SvfFilter::Out process(double in, double progress, double sampleRate) {
    // Equal steps in progress give equal ratios: from 400 to 1600, progress 0.5 gives 800. Both
    // ends must be above zero.
    double fc = from_ == to_ ? from_ : from_ * std::pow(to_ / from_, progress);
    return svf_.process(in, fc, q_, sampleRate);
  }

 private:
  double from_, to_, q_;
  SvfFilter svf_;
};

}  // namespace

double LayerRenderer::holdOf(const Layer& layer, double hold) {
  return layer.duration ? *layer.duration : hold;
}

std::vector<float> LayerRenderer::render(const Layer& layer, double noteFreq, double hold,
                                         double gain, uint32_t seed, double sampleRate) {
  hold = holdOf(layer, hold);
  Envelope env(layer.attack, layer.decay, layer.sustain, layer.release, hold);
  // Covers the release too; with hold and release both zero the result is empty and the loop never
  // runs.
  size_t count = static_cast<size_t>(std::ceil(env.length() * sampleRate));
  std::vector<float> out(count);
  double baseFreq = layer.freq ? *layer.freq : noteFreq * layer.ratio;
  // A zero hold falls back to the envelope's length, so the sweep does not divide by zero.
  double sweepTime = layer.sweepTime ? *layer.sweepTime : (hold > 0 ? hold : env.length());
  double filterTime = hold > 0 ? hold : env.length();
  Oscillator osc(layer.wave, layer.duty, seed);
  std::optional<SweptFilter> lowpass, highpass;
  if (layer.lowpass) {
    lowpass.emplace(*layer.lowpass, layer.lowpassEnd.value_or(*layer.lowpass), layer.resonance);
  }
  if (layer.highpass) {
    highpass.emplace(*layer.highpass, layer.highpassEnd.value_or(*layer.highpass), layer.resonance);
  }
  std::vector<SweptFilter> formants;
  for (const Formant& f : layer.formants) formants.emplace_back(f.freq, f.freqEnd, f.q);

  const double twoPi = 2.0 * std::numbers::pi;
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / sampleRate;
    // Stays at the full sweep once sweepTime has passed.
    double semis = layer.sweep * std::fmin(1.0, t / sweepTime);
    if (layer.vibratoDepth > 0)
      semis += layer.vibratoDepth * std::sin(twoPi * layer.vibratoRate * t);
    // Twelve semitones double the frequency.
    double freq = semis == 0 ? baseFreq : baseFreq * std::exp2(semis / 12.0);
    double x = osc.next(freq, sampleRate);
    double progress = std::fmin(1.0, t / filterTime);
    if (!formants.empty()) {
      double sum = 0;
      for (size_t k = 0; k < formants.size(); ++k) {
        // band / q has unity gain at the centre frequency
        sum += layer.formants[k].gain * formants[k].process(x, progress, sampleRate).band /
               layer.formants[k].q;
      }
      x = sum;
    }
    if (lowpass) x = lowpass->process(x, progress, sampleRate).low;
    if (highpass) x = highpass->process(x, progress, sampleRate).high;
    double amp = env.level(t) * layer.gain * gain;
    if (layer.tremoloDepth > 0) {
      // Swings between 1 and 1 - depth, starting at 1: a depth of 0.4 dips to 0.6 half a cycle in.
      amp *= 1.0 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(twoPi * layer.tremoloRate * t));
    }
    out[i] = static_cast<float>(x * amp);
  }
  return out;
}

}  // namespace synth
