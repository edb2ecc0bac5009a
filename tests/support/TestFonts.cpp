/*
 * Loads each weight on first request and returns that same object for the rest of the process.
 */
#include "tests/support/TestFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

const eng::Font& defaultFont(bool bold) {
  static std::unique_ptr<eng::Font> regular, heavy;
  // A reference, so the load below fills the static itself.
  std::unique_ptr<eng::Font>& f = bold ? heavy : regular;
  if (!f) {
    std::string error;
    f = eng::Font::loadDefault(bold, &error);
    if (!f) ADD_FAILURE() << error;
  }
  return *f;
}

}  // namespace testing_support
