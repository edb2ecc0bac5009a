#pragma once
// Reads the animation files' JSON with the position of every value, so that bad content
// is reported as file + JSON pointer + what was expected. Internal to platform/animation;
// it throws ContentError, which the loaders catch at their boundary.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace eng {

class ClipJsonReader {
 public:
  explicit ClipJsonReader(std::string file) : file_(std::move(file)) {}

  // Descends into a member or element for error positions.
  void push(const std::string& key) { path_.push_back(key); }
  void pop() { path_.pop_back(); }
  // Throws a ContentError at the current position.
  [[noreturn]] void fail(const std::string& expected) const;
  std::string pointer() const;

  // Every key of `j` must be one of `known` (keys starting with '$' are comments).
  void checkKeys(const Json& j, const std::vector<std::string>& known);
  float number(const Json& j, const char* key, float fallback, bool required);
  bool boolean(const Json& j, const char* key, bool fallback);
  std::string string(const Json& j, const char* key, const std::string& fallback, bool required);
  glm::vec3 vec3(const Json& j);

 private:
  std::string file_;
  std::vector<std::string> path_;
};

}  // namespace eng
