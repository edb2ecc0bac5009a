#pragma once
// A fault in a recipe, located by file and JSON pointer.
#include <stdexcept>
#include <string>

namespace synth {

class RecipeError : public std::runtime_error {
 public:
  RecipeError(const std::string& file, const std::string& pointer, const std::string& what)
      : std::runtime_error(file + ": at " + (pointer.empty() ? std::string("/") : pointer) + ": " +
                           what) {}
};

}  // namespace synth
