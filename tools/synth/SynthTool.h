#pragma once
// The synthesiser program: every recipe file in a folder to one WAV per sound.
#include <filesystem>
#include <ostream>

namespace synth {

class SynthTool {
 public:
  // Exit codes of run().
  static constexpr int kOk = 0;
  static constexpr int kIoError = 1;
  static constexpr int kBadRecipe = 2;

  // Renders every sound of every *.json file in `recipes` to `out`/<SoundName>.wav. Problems go
  // to `log` as one line each naming the file (and JSON pointer for recipe faults).
  static int run(const std::filesystem::path& recipes, const std::filesystem::path& out,
                 std::ostream& log);
};

}  // namespace synth
