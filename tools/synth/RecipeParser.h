#pragma once
// Reads recipe files: a JSON object mapping each sound name to its recipe.
#include <string>
#include <vector>

#include "tools/synth/Recipe.h"

namespace synth {

class RecipeParser {
 public:
  // Parses the text of one recipe file; throws RecipeError naming `file`, the JSON pointer of
  // the fault and what was expected.
  static std::vector<SoundRecipe> parse(const std::string& text, const std::string& file);
  // Reads and parses one file (throws RecipeError when it cannot be read).
  static std::vector<SoundRecipe> parseFile(const std::string& path);
};

}  // namespace synth
