// stampede_synth <recipes-dir> <out-dir>: renders the game's sounds from their recipes.
#include <iostream>

#include "tools/synth/SynthTool.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: stampede_synth <recipes-dir> <out-dir>\n"
                 "Renders every sound in the recipe files (*.json) of <recipes-dir> to\n"
                 "<out-dir>/<SoundName>.wav (44.1 kHz mono 16-bit).\n";
    return 2;
  }
  return synth::SynthTool::run(argv[1], argv[2], std::cerr);
}
