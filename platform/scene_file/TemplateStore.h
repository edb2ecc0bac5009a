#pragma once
// Template (prefab) files under content/templates/, loaded once on first use.
#include <map>
#include <string>
#include <vector>

namespace eng {

class Engine;
class GameObject;

class TemplateStore {
 public:
  explicit TemplateStore(Engine& engine) : engine_(engine) {}
  // The root of template `name` ("tracks/opening_meadow"); throws ContentError on bad
  // content (callers inside the reader) - use tryGet outside it.
  GameObject* get(const std::string& name);
  // The root, or null with `error` set.
  GameObject* tryGet(const std::string& name, std::string* error);
  bool loaded(const std::string& name) const { return templates_.count(name) != 0; }
  size_t count() const { return templates_.size(); }

 private:
  Engine& engine_;
  std::map<std::string, GameObject*> templates_;
  std::vector<std::string> loading_;
};

}  // namespace eng
