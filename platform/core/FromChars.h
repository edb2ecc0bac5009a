#pragma once
// std::from_chars for doubles (general format), also where the C++ library does not have it
// (emscripten's libc++ parses only integers): the same text is taken or refused alike.
#include <charconv>

namespace eng {

// Reads the longest decimal number ("-12.5e3"; no '+', no hex, "inf" and "nan") at `first`, as
// std::from_chars does: ptr past it, ec invalid_argument when there is none, result_out_of_range
// (value unchanged) when it is past the double range.
std::from_chars_result fromChars(const char* first, const char* last, double& value);

}  // namespace eng
