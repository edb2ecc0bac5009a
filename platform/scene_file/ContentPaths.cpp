#include "platform/scene_file/ContentPaths.h"

#include <cstdlib>

namespace eng {

namespace {
std::filesystem::path& rootPath() {
  static std::filesystem::path p = [] {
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

}  // namespace eng
