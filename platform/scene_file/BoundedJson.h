#pragma once
// JSON text read within limits: how deeply values may nest and how many elements one
// array or object may hold are checked before any value is built, so that hostile files
// (a value nested 100,000 deep, an array of millions) are refused with their line and
// column instead of exhausting the stack or memory later. Every fault, numbers out of
// range (1e999) among them, comes back as "line L, column C: what is wrong".
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/core/FieldCodec.h"

namespace eng {

struct JsonLimits {
  size_t maxBytes;      // of the whole text
  int maxDepth;         // arrays and objects inside each other
  size_t maxElements;   // of one array or members of one object
  double maxMagnitude;  // of any number (numbers past the double range are refused anyway)
};

class BoundedJson {
 public:
  // Scene, template and animation files: deeper and larger than any real content by far,
  // small enough that loading stays quick and flat; every number fits a float.
  static constexpr JsonLimits kContent{8u << 20, 64, 100000, std::numeric_limits<float>::max()};

  // Parses `text` into `out`; false with `error` when it is malformed or exceeds `limits`.
  static bool parse(std::string_view text, const JsonLimits& limits, Json& out, std::string& error);
  // A short description of a value for a message: scalars as JSON (long strings cut),
  // arrays and objects by their size only.
  static std::string excerpt(const Json& value);
};

}  // namespace eng
