#pragma once
// A sound recipe as parsed from content/sounds/*.json (format described in that folder's
// README). Every part keeps the JSON pointer it came from so render-time checks can name it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One band of a formant filter bank (vowel-like resonances).
struct Formant {
  double freq = 500;
  double freqEnd = 500;
  double q = 5;
  double gain = 1;
};

// One oscillator through an envelope and optional filters.
struct Layer {
  Wave wave = Wave::Sine;
  std::optional<double> freq;  // absolute Hz; in an instrument, absent means "the note's pitch"
  double ratio = 1;            // multiple of the note's pitch (instruments only)
  double sweep = 0;            // semitones reached after sweepTime
  std::optional<double> sweepTime;
  double start = 0;
  std::optional<double> duration;  // time held before the release
  double attack = 0.002, decay = 0, sustain = 1, release = 0.02;
  double gain = 1;
  double duty = 0.5;
  std::optional<double> lowpass, lowpassEnd, highpass, highpassEnd;
  double resonance = 0.707;
  std::vector<Formant> formants;
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
  double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
  std::string pointer;
};

// One step-sequencer event: a note or chord (or a drum hit) of whole steps.
struct StepNote {
  int step = 0;
  int lengthSteps = 1;
  std::vector<double> freqs;
  double velocity = 1;
};

struct Track {
  std::vector<Layer> instrument;
  std::vector<StepNote> notes;
  int patternSteps = 0;
  double gain = 1;
  double gate = 0.85;  // part of a note's steps held before the release starts
  std::string pointer;
};

// Events at random times and pitches (birds, insects, drips).
struct Scatter {
  std::vector<Layer> instrument;
  int count = 1;
  double pitchLow = 440, pitchHigh = 440;
  double gainLow = 1, gainHigh = 1;
  double duration = 0.1;
  uint32_t seed = 1;
  std::string pointer;
};

// Effect: a short one-shot; Loop: seamless repeat; Jingle: a tune played once, ringing out.
enum class Kind { Effect, Loop, Jingle };
enum class Level { Effect, Music };  // which loudness a sound is normalised to

struct SoundRecipe {
  std::string name;
  std::string file;
  std::string pointer;
  Kind kind = Kind::Effect;
  Level level = Level::Effect;
  double gainDb = 0;
  std::optional<double> length;
  double bpm = 0;
  int beatsPerBar = 4;
  int stepsPerBeat = 4;
  int bars = 0;
  std::vector<Layer> layers;
  std::vector<Track> tracks;
  std::vector<Scatter> scatters;
  uint32_t seed = 1;

  // Seconds per sequencer step (0 without a tempo).
  double stepSeconds() const { return bpm > 0 ? 60.0 / (bpm * stepsPerBeat) : 0.0; }
};

}  // namespace synth
