/*
 * Holds the two content directories and judges template names before they become paths. Each
 * directory is a function-local static, set on first use from an environment variable or else from
 * the built-in default, and the setters overwrite that same object.
 */
#include "platform/scene_file/ContentPaths.h"

#include <cstdlib>

namespace eng {

namespace {
std::filesystem::path& rootPath() {
  static std::filesystem::path p = [] {
    // Read once, on the first call; later changes to the variable have no effect. An empty
    // variable counts as unset.
    const char* env = std::getenv("STAMPEDE_CONTENT");
    return std::filesystem::path(env && *env ? env : STAMPEDE_CONTENT_DIR);
  }();
  return p;
}
std::filesystem::path& generatedPath() {
  static std::filesystem::path p = [] {
    const char* env = std::getenv("STAMPEDE_GENERATED");
    return std::filesystem::path(env && *env ? env : STAMPEDE_GENERATED_DIR);
  }();
  return p;
}
}  // namespace

const std::filesystem::path& ContentPaths::root() { return rootPath(); }
const std::filesystem::path& ContentPaths::generated() { return generatedPath(); }
void ContentPaths::setRoot(const std::filesystem::path& p) { rootPath() = p; }
void ContentPaths::setGenerated(const std::filesystem::path& p) { generatedPath() = p; }

std::string ContentPaths::templateNameProblem(std::string_view name) {
  constexpr size_t kMaxLength = 200;
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxLength)
    return "the name is longer than " + std::to_string(kMaxLength) + " bytes";
  for (char c : name) {
    // The cast keeps UTF-8 bytes above 0x7f, negative where char is signed, from passing as
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return "the name holds a control character";
    if (c == '\\') return "the name holds a backslash";
  }
  if (name.front() == '/') return "the name starts with a slash";
  size_t start = 0;
  // Takes one part per turn. "a//b" fails on its second part, and "a/" on the empty part after the
  // last slash.
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return "the name has an empty part between slashes";
    if (part == "." || part == "..") return "the name has a \"" + std::string(part) + "\" part";
    if (slash == std::string_view::npos) return {};
    start = slash + 1;
  }
}

}  // namespace eng
