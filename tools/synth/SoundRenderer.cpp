/*
 * Renders a checked recipe into one buffer of samples. render picks the path by kind: effects are
 * mixed from their layers, trimmed at the front and faded at the end, while loops and jingles
 * share a path that adds beds, timed layers, sequenced notes and random scatter events. All of
 * these get their samples from LayerRenderer and are summed into the buffer. Seeds are derived
 * from the recipe's own seed by position, so the same recipe gets the same seeds on each render.
 */
#include "tools/synth/SoundRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "tools/synth/LayerRenderer.h"
#include "tools/synth/RecipeError.h"

namespace synth {
namespace {

constexpr double kRate = SoundRenderer::kSampleRate;

// Derives a new seed from a seed and an index. The order of the arguments matters, and the result
// is never 0, a state that an xorshift generator cannot leave.
uint32_t mix(uint32_t a, uint32_t b) {
  uint32_t h = a ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
  return h ? h : 1u;
}

// Rounds to the nearest sample. Times must not be negative, as the unsigned result would become
// huge.
size_t toSamples(double seconds) { return static_cast<size_t>(std::llround(seconds * kRate)); }

// Adds `part` at `at`. In a loop it wraps past the end so a note that rings over the loop point
// sounds at the start of the next pass; otherwise what falls past the end is dropped.
void addWrapped(std::vector<float>& loop, const std::vector<float>& part, size_t at, bool wrap) {
  // With n = 100, a part of 10 samples at 95 fills 95 to 99 and then 0 to 4. A part longer than
  // the loop goes round again and adds to itself. When wrapping, the loop must not be empty.
  size_t n = loop.size();
  for (size_t i = 0; i < part.size(); ++i) {
    if (wrap)
      loop[(at + i) % n] += part[i];
    else if (at + i < n)
      loop[at + i] += part[i];
  }
}

// Plays `instrument` as one note at `at` seconds.
void addNote(std::vector<float>& loop, const std::vector<Layer>& instrument, double at, double freq,
             double hold, double gain, uint32_t seed, bool wrap) {
  // Mixing in the index gives each layer its own seed, so two noise layers do not get the same
  // one. A layer's start is counted from the start of the note.
  for (size_t k = 0; k < instrument.size(); ++k) {
    const Layer& layer = instrument[k];
    auto part =
        LayerRenderer::render(layer, freq, hold, gain, mix(seed, static_cast<uint32_t>(k)), kRate);
    addWrapped(loop, part, toSamples(at + layer.start), wrap);
  }
}

std::string seconds(double s) {
  std::ostringstream o;
  o.precision(3);
  o << s << " s";
  return o.str();
}

}  // namespace

std::vector<float> SoundRenderer::render(const SoundRecipe& recipe) {
  auto samples = recipe.kind == Kind::Effect ? renderEffect(recipe) : renderLoop(recipe);
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  // An empty buffer leaves the peak at 0 and is reported here as well.
  if (!(peak > 1e-6f)) throw RecipeError(recipe.file, recipe.pointer, "the sound renders silent");
  return samples;
}

// Renders every layer before mixing, because the buffer size depends on where the last one ends
// unless the recipe sets a length.
std::vector<float> SoundRenderer::renderEffect(const SoundRecipe& recipe) {
  std::vector<std::vector<float>> parts;
  size_t total = 0;
  for (size_t k = 0; k < recipe.layers.size(); ++k) {
    const Layer& layer = recipe.layers[k];
    if (!layer.duration) {
      throw RecipeError(recipe.file, layer.pointer, "missing \"duration\" (seconds) in an effect");
    }
    parts.push_back(LayerRenderer::render(layer, layer.freq.value_or(440), *layer.duration, 1.0,
                                          mix(recipe.seed, static_cast<uint32_t>(k)), kRate));
    size_t end = toSamples(layer.start) + parts.back().size();
    double endSeconds = static_cast<double>(end) / kRate;
    // Skipped when a length is given, since layers running past it are simply cut in the mix
    // below.
    if (!recipe.length && endSeconds > kMaxEffectSeconds + 1e-9) {
      throw RecipeError(recipe.file, layer.pointer,
                        "this layer ends at " + seconds(endSeconds) +
                            " (start + duration + release); effects last at most " +
                            seconds(kMaxEffectSeconds));
    }
    total = std::max(total, end);
  }
  if (recipe.length) {
    if (*recipe.length > kMaxEffectSeconds + 1e-9) {
      throw RecipeError(recipe.file, recipe.pointer + "/length",
                        "effects last at most " + seconds(kMaxEffectSeconds) + ", got " +
                            seconds(*recipe.length));
    }
    total = toSamples(*recipe.length);
  }
  std::vector<float> out(total);
  for (size_t k = 0; k < parts.size(); ++k) {
    size_t at = toSamples(recipe.layers[k].start);
    for (size_t i = 0; i < parts[k].size() && at + i < total; ++i) out[at + i] += parts[k][i];
  }
  // Effects start at once: drop any near-silent lead-in a late first layer left.
  float peak = 0;
  // The threshold is relative to this peak, 60 dB below it. In a silent buffer no sample is below
  // 0, so nothing is trimmed and render reports the silence.
  for (float s : out) peak = std::max(peak, std::fabs(s));
  size_t first = 0;
  while (first < out.size() && std::fabs(out[first]) < peak * 1e-3f) ++first;
  out.erase(out.begin(), out.begin() + static_cast<long>(first));
  // A short fade so a cut-off tail does not end in a click.
  size_t fade = std::min<size_t>(out.size(), toSamples(0.004));
  // Runs backwards from the end: the last sample is multiplied by 0, the one before by 1/fade, and
  // so on up to almost 1.
  for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
  return out;
}

std::vector<float> SoundRenderer::renderLoop(const SoundRecipe& recipe) {
  const bool wrap = recipe.kind == Kind::Loop;
  size_t n = toSamples(*recipe.length);
  // A jingle gets extra room after its length so that releases can ring out; in a loop they wrap
  // to the start.
  std::vector<float> loop(wrap ? n : n + toSamples(kJingleTailSeconds));
  // Beds (layers without a duration) run through the whole loop. They are rendered past the
  // loop point and the overhang is cross-faded into the start, so the seam is continuous.
  size_t fade = std::min(toSamples(1.0), n / 4);
  for (size_t k = 0; k < recipe.layers.size(); ++k) {
    const Layer& layer = recipe.layers[k];
    uint32_t seed = mix(recipe.seed, static_cast<uint32_t>(k));
    if (layer.duration) {
      auto part =
          LayerRenderer::render(layer, layer.freq.value_or(440), *layer.duration, 1.0, seed, kRate);
      addWrapped(loop, part, toSamples(layer.start), wrap);
      continue;
    }
    if (layer.start != 0) {
      throw RecipeError(recipe.file, layer.pointer + "/start",
                        "a layer without \"duration\" fills the whole loop and cannot start late");
    }
    // A loop's bed must reach index n + fade - 1, which the cross-fade reads; the extra 0.01 s is
    // a margin.
    double hold = static_cast<double>(wrap ? n + fade : n) / kRate + 0.01;
    auto bed = LayerRenderer::render(layer, layer.freq.value_or(440), hold, 1.0, seed, kRate);
    for (size_t i = 0; i < loop.size() && i < bed.size(); ++i) {
      if (wrap && i >= n) break;
      float v = bed[i];
      if (wrap && i < fade) {
        // A quarter turn of sine and cosine keeps the summed power constant. At i = 0 the result
        // is almost entirely bed[n], the sample that follows the loop's last one, bed[n - 1].
        double u = (static_cast<double>(i) + 0.5) / fade * std::numbers::pi / 2;
        v = static_cast<float>(bed[i] * std::sin(u) + bed[n + i] * std::cos(u));
      }
      loop[i] += v;
    }
  }
  double step = recipe.stepSeconds();
  int loopSteps = recipe.bars * recipe.beatsPerBar * recipe.stepsPerBeat;
  for (size_t ti = 0; ti < recipe.tracks.size(); ++ti) {
    const Track& track = recipe.tracks[ti];
    // Divides without remainder, because parseSound rejects patterns that do not fit.
    int repeats = loopSteps / track.patternSteps;
    for (int r = 0; r < repeats; ++r) {
      for (size_t ni = 0; ni < track.notes.size(); ++ni) {
        const StepNote& note = track.notes[ni];
        // At 120 bpm with 4 steps per beat a step is 0.125 s, so step 4 in the second pass of a
        // 16-step pattern starts at 20 * 0.125 = 2.5 s.
        double at = (r * track.patternSteps + note.step) * step;
        double hold = note.lengthSteps * step * track.gate;
        // Dividing by the root of the note count keeps chords about as loud as single notes: each
        // note of a triad gets 0.577 of the gain.
        double gain =
            track.gain * note.velocity / std::sqrt(static_cast<double>(note.freqs.size()));
        for (size_t fi = 0; fi < note.freqs.size(); ++fi) {
          // Depends on track, repeat, note and chord tone, so a repeated noise hit gets a new seed
          // each time.
          uint32_t seed = mix(mix(mix(recipe.seed, 1000u + static_cast<uint32_t>(ti)),
                                  static_cast<uint32_t>(r * 7919 + ni)),
                              static_cast<uint32_t>(fi));
          addNote(loop, track.instrument, at, note.freqs[fi], hold, gain, seed, wrap);
        }
      }
    }
  }
  for (size_t si = 0; si < recipe.scatters.size(); ++si) {
    const Scatter& s = recipe.scatters[si];
    std::mt19937 rng(mix(recipe.seed, s.seed));
    // Scales the raw 32-bit output to [lo, hi) by hand, because the results of the standard
    // distributions differ between library implementations.
    auto uniform = [&](double lo, double hi) {
      return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
    };
    for (int i = 0; i < s.count; ++i) {
      // The order of the draws (time, pitch, gain, seed) is part of the sound: adding or moving
      // one changes every later event.
      double at = uniform(0, *recipe.length);
      // Spreads pitches evenly by interval, not by Hz: between 200 and 800, a draw of 0.5 gives
      // 200 * 4^0.5 = 400.
      double freq = s.pitchLow * std::pow(s.pitchHigh / s.pitchLow, uniform(0, 1));
      double gain = uniform(s.gainLow, s.gainHigh);
      addNote(loop, s.instrument, at, freq, s.duration, gain, static_cast<uint32_t>(rng()), wrap);
    }
  }
  // Loops skip this, since a fade would leave a dip at the seam.
  if (!wrap) {
    // A jingle ends in silence: fade the last of the ring-out so a long tail cannot click.
    size_t tailFade = std::min<size_t>(loop.size(), toSamples(0.25));
    for (size_t i = 0; i < tailFade; ++i)
      loop[loop.size() - 1 - i] *= static_cast<float>(i) / tailFade;
  }
  return loop;
}

}  // namespace synth
