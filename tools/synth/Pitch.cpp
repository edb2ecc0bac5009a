/*
 * Turns note and chord names into equal-tempered frequencies. A chord name is split at the colon:
 * the root goes through noteFrequency(), and the type selects semitone offsets that are stacked on
 * it. Text that does not fit gives nullopt, which leaves the error report to the caller.
 */
#include "tools/synth/Pitch.h"

#include <cmath>
#include <map>

namespace synth {

std::optional<double> Pitch::noteFrequency(const std::string& name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return std::nullopt;
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitone[letter - 'A'];
  size_t at = 1;
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b') {
    // This may go below 0: Cb4 becomes -1 and ends up as MIDI 59, the same pitch as B3.
    --semitone;
    ++at;
  }
  if (at >= name.size()) return std::nullopt;
  bool negative = name[at] == '-';
  if (negative) ++at;
  // Exactly one digit must remain, so "C10" is rejected.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
  int octave = (name[at] - '0') * (negative ? -1 : 1);
  // C4 gives (4 + 1) * 12 + 0 = 60 and A4 gives 69, the 440 Hz reference.
  int midi = (octave + 1) * 12 + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<std::vector<double>> Pitch::chordFrequencies(const std::string& token) {
  static const std::map<std::string, std::vector<int>> kChords = {
      {"maj", {0, 4, 7}},      {"min", {0, 3, 7}},  {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
      {"min7", {0, 3, 7, 10}}, {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}},  {"dim", {0, 3, 6}},
      {"aug", {0, 4, 8}},      {"5", {0, 7, 12}}};
  size_t colon = token.find(':');
  auto root = noteFrequency(token.substr(0, colon));
  if (!root) return std::nullopt;
  if (colon == std::string::npos) return std::vector<double>{*root};
  auto it = kChords.find(token.substr(colon + 1));
  if (it == kChords.end()) return std::nullopt;
  std::vector<double> freqs;
  // A3:min starts from 220 Hz and yields about 220, 261.6 and 329.6 Hz.
  for (int interval : it->second) freqs.push_back(*root * std::pow(2.0, interval / 12.0));
  return freqs;
}

const char* Pitch::chordTypes() { return "maj, min, 7, maj7, min7, sus2, sus4, dim, aug, 5"; }

}  // namespace synth
