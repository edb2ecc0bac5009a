#pragma once
// Bad content, located: the file, the JSON pointer inside it and what was expected.
// Thrown only inside the scene-file reader and caught at its public boundary.
#include <stdexcept>
#include <string>

namespace eng {

struct ContentError : std::runtime_error {
  ContentError(std::string file, std::string pointer, std::string expected)
      : std::runtime_error(file + ": at " + (pointer.empty() ? "/" : pointer) + ": expected " + expected),
        file(std::move(file)),
        pointer(std::move(pointer)),
        expected(std::move(expected)) {}
  ContentError(std::string file, std::string message, int)
      : std::runtime_error(file + ": " + message), file(std::move(file)) {}
  std::string file;
  std::string pointer;
  std::string expected;
};

}  // namespace eng
