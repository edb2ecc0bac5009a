#pragma once
// Authored colours as the draw list wants them.
#include <glm/glm.hpp>

#include "platform/core/Color.h"

namespace eng {

inline glm::vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace eng
