/*
 * Gives the animation loaders checked access to JSON values. The keyed reads put their key on
 * path_, test the value and take the key off again. A bad value throws through fail(), which
 * reports the keys still on path_ as the error's position. Nothing unwinds path_ after a throw, so
 * a reader that has failed can't be used for further reads.
 */
#include "platform/animation/ClipJsonReader.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_file/ContentError.h"

namespace eng {

void ClipJsonReader::fail(const std::string& expected) const {
  throw ContentError(file_, pointer(), expected);
}

// Escapes one character at a time, so the "~" of an inserted "~1" is not escaped again: keys "a/b"
// and "0" give "/a~1b/0". An empty path gives "", the whole document.
std::string ClipJsonReader::pointer() const {
  std::string p;
  for (const std::string& k : path_) {
    p += '/';
    for (char ch : k) {
      if (ch == '~')
        p += "~0";
      else if (ch == '/')
        p += "~1";
      else
        p += ch;
    }
  }
  return p;
}

void ClipJsonReader::checkKeys(const Json& j, const std::vector<std::string>& known) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (!k.empty() && k[0] == '$') continue;
    if (std::find(known.begin(), known.end(), k) != known.end()) continue;
    std::string expected = "one of the keys";
    for (const std::string& n : known) expected += " \"" + n + "\"";
    push(k);
    fail(expected);
  }
}

float ClipJsonReader::number(const Json& j, const char* key, float fallback, bool required) {
  if (!j.contains(key)) {
    // The key is not pushed yet, so a missing member is reported at the object that lacks it. A
    // member present but null is not missing: it fails the type test.
    if (required) fail(std::string("a member \"") + key + "\"");
    return fallback;
  }
  push(key);
  float v = finiteFloat(j[key]);
  pop();
  return v;
}

bool ClipJsonReader::boolean(const Json& j, const char* key, bool fallback) {
  if (!j.contains(key)) return fallback;
  push(key);
  if (!j[key].is_boolean()) fail("true or false");
  bool v = j[key].get<bool>();
  pop();
  return v;
}

std::string ClipJsonReader::string(const Json& j, const char* key, const std::string& fallback,
                                   bool required) {
  if (!j.contains(key)) {
    if (required) fail(std::string("a member \"") + key + "\"");
    return fallback;
  }
  push(key);
  if (!j[key].is_string() || j[key].get<std::string>().empty()) fail("a non-empty string");
  std::string v = j[key].get<std::string>();
  pop();
  return v;
}

float ClipJsonReader::finiteFloat(const Json& j) {
  if (!j.is_number()) fail("a number");
  const float v = j.get<float>();
  if (!std::isfinite(v)) fail("a number within the range of a float (about 3.4e38)");
  return v;
}

glm::vec3 ClipJsonReader::vec3(const Json& j) {
  if (!j.is_array() || j.size() != 3) fail("an array of 3 numbers");
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    push(std::to_string(i));
    v[i] = finiteFloat(j[i]);
    pop();
  }
  return v;
}

}  // namespace eng
