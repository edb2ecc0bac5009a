#pragma once
// Text from files and the command line made fit for a message: control characters (NUL
// among them) written as \u00XX escapes, so that a name can neither cut a line short nor
// start a new one, and long text cut with a mark of how much was left out.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// `text` with control characters escaped, at most `maxBytes` of it.
std::string printable(std::string_view text, size_t maxBytes = 200);
// printable(text) between double quotes, with `"` and `\` escaped as in JSON.
std::string quotedText(std::string_view text, size_t maxBytes = 80);

}  // namespace eng
