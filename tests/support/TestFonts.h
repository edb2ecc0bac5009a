#pragma once
// The game's default fonts, loaded once for the tests that measure text (the layout checks).
#include "platform/render/Font.h"

namespace testing_support {
// The regular or the bold default font; a test failure when it cannot be loaded.
const eng::Font& defaultFont(bool bold);
}  // namespace testing_support
