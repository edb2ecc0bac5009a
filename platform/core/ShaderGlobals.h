#pragma once
// Global shader parameters (name -> float) that the renderer reads each frame,
// such as the world-bending amounts.
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class ShaderGlobals {
 public:
  static void setFloat(std::string_view name, float value);
  // The value, or `fallback` when it was never set.
  static float getFloat(std::string_view name, float fallback = 0.f);
  static const std::unordered_map<std::string, float>& all();
  static void clear();
};

}  // namespace eng
