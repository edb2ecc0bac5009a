#pragma once
// Bad content, located: the file, the JSON pointer inside it and what was expected.
// Thrown only inside the scene-file reader and caught at its public boundary. The message
// is fit to print whatever the content held: control characters (NUL among them) are
// escaped and each part is cut to a bounded length.
#include <stdexcept>
#include <string>

#include "platform/scene_file/SafeText.h"

namespace eng {

struct ContentError : std::runtime_error {
  ContentError(std::string file, std::string pointer, std::string expected)
      : std::runtime_error(printable(file) + ": at " +
                           (pointer.empty() ? "/" : printable(pointer)) + ": expected " +
                           printable(expected, 400)),
        file(std::move(file)),
        pointer(std::move(pointer)),
        expected(std::move(expected)) {}
  ContentError(std::string file, std::string message, int)
      : std::runtime_error(printable(file) + ": " + printable(message, 400)),
        file(std::move(file)) {}
  std::string file;
  std::string pointer;
  std::string expected;
};

}  // namespace eng
