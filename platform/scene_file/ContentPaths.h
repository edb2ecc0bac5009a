#pragma once
// Where content lives: scenes/ and templates/ under the content root, and files
// generated at build time (synthesised sounds) under the generated root.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class ContentPaths {
 public:
  static const std::filesystem::path& root();
  static const std::filesystem::path& generated();
  static void setRoot(const std::filesystem::path& p);
  static void setGenerated(const std::filesystem::path& p);
  static std::filesystem::path scene(const std::string& name) {
    return root() / "scenes" / (name + ".scene.json");
  }
  static std::filesystem::path templ(const std::string& name) {
    return root() / "templates" / (name + ".json");
  }
  // What is wrong with a template name, or an empty string for a good one. A good name is
  // a relative path under templates/ ("tracks/opening_meadow"): parts separated by single
  // slashes, none of them empty, "." or "..", and no control characters or backslashes,
  // so that no name reaches outside the content directory.
  static std::string templateNameProblem(std::string_view name);
};

}  // namespace eng
