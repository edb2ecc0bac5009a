#include "platform/scene_file/TemplateStore.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/scene_file/ContentError.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneReader.h"

namespace eng {

GameObject* TemplateStore::get(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  std::string label = "templates/" + name + ".json";
  if (name.empty() || name.find("..") != std::string::npos || name[0] == '/')
    throw ContentError(label, "is not a valid template name", 0);
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
    throw ContentError(label, "refers back to itself through its templates", 0);
  loading_.push_back(name);
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{loading_};
  Json j = SceneReader::parseFile(label, ContentPaths::templ(name).string());
  SceneReader reader(engine_, *this, label, SceneReader::Target::Template);
  GameObject* root = nullptr;
  try {
    root = reader.buildNode(j, nullptr, "");
    reader.resolve();
  } catch (...) {
    if (root) engine_.destroyImmediate(root);
    throw;
  }
  templates_[name] = root;
  return root;
}

GameObject* TemplateStore::tryGet(const std::string& name, std::string* error) {
  try {
    return get(name);
  } catch (const ContentError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

}  // namespace eng
