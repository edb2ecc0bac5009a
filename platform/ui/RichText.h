#pragma once
// Colour markup for interface text: "<color=red>3</color> coins", "<color=#FFD700>gold</color>",
// "<color=#FF000080>" (with alpha). Tag names are case-insensitive ("</COLOR>" closes too),
// tags nest, and a tag that is unknown or malformed stays in the text as written. A colour left
// open runs to the end of the text.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FrameDrawList.h"

namespace eng {

class RichText {
 public:
  // Splits `markup` into spans of one colour each; text outside any tag gets `baseColor`.
  // Neighbouring spans of the same colour are merged and empty spans are dropped.
  static std::vector<TextSpan> parse(std::string_view markup, const glm::vec4& baseColor);
  // The same into `spans`, overwriting it; its spans' strings keep their storage.
  static void parse(std::string_view markup, const glm::vec4& baseColor,
                    std::vector<TextSpan>& spans);
  // The text with the markup removed.
  static std::string plainText(std::string_view markup);
  // A colour by name ("red", case-insensitive) or "#RRGGBB" / "#RRGGBBAA"; empty if neither.
  static std::optional<glm::vec4> parseColor(std::string_view value);
};

}  // namespace eng
