#pragma once
// Where content lives: scenes/ and templates/ under the content root, and files
// generated at build time (synthesised sounds) under the generated root.
#include <filesystem>
#include <string>

namespace eng {

class ContentPaths {
 public:
  static const std::filesystem::path& root();
  static const std::filesystem::path& generated();
  static void setRoot(const std::filesystem::path& p);
  static void setGenerated(const std::filesystem::path& p);
  static std::filesystem::path scene(const std::string& name) { return root() / "scenes" / (name + ".scene.json"); }
  static std::filesystem::path templ(const std::string& name) { return root() / "templates" / (name + ".json"); }
};

}  // namespace eng
