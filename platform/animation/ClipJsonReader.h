#pragma once
// Reads the animation files' JSON with the position of every value, so that bad content
// is reported as file + JSON pointer + what was expected. Internal to platform/animation;
// it throws ContentError, which the loaders catch at their boundary.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/scene_file/ContentError.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneReader.h"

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
  // A number that fits a float (1e39 does not).
  float finiteFloat(const Json& j);

 private:
  std::string file_;
  std::vector<std::string> path_;
};

// Runs `read(reader, json)` for an animation file's JSON; a ContentError becomes `error`
// and a null result, so nothing throws past the loaders.
template <class T, class Read>
std::shared_ptr<const T> readAnimationJson(const Json& j, const std::string& file,
                                           std::string& error, Read read) {
  try {
    ClipJsonReader r(file);
    return read(r, j);
  } catch (const ContentError& e) {
    error = e.what();
    return nullptr;
  }
}

// Loads content/<file> and reads it with `read`; bad or missing files become `error`.
template <class T, class Read>
std::shared_ptr<const T> loadAnimationFile(const std::string& file, std::string& error, Read read) {
  try {
    Json j = SceneReader::parseFile(file, (ContentPaths::root() / file).string());
    return readAnimationJson<T>(j, file, error, read);
  } catch (const ContentError& e) {
    error = e.what();
    return nullptr;
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
    return nullptr;
  }
}

}  // namespace eng
