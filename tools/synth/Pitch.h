#pragma once
// Note names ("C4", "F#3", "Bb2") and chord names ("A3:min7") to frequencies.
#include <optional>
#include <string>
#include <vector>

namespace synth {

class Pitch {
 public:
  // Frequency of a note name (A4 = 440 Hz), or nothing when it is not one.
  static std::optional<double> noteFrequency(const std::string& name);
  // Frequencies of "ROOT" or "ROOT:TYPE" (maj, min, 7, maj7, min7, sus2, sus4, dim, aug, 5),
  // or nothing when it is not a note or chord.
  static std::optional<std::vector<double>> chordFrequencies(const std::string& token);
  // The chord types understood, for error messages.
  static const char* chordTypes();
};

}  // namespace synth
