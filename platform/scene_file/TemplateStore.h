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
  // content or a bad name (callers inside the reader) - use tryGet outside it.
  GameObject* get(const std::string& name);
  // The root, or null with `error` set.
  GameObject* tryGet(const std::string& name, std::string* error);
  bool loaded(const std::string& name) const { return templates_.count(name) != 0; }
  size_t count() const { return templates_.size(); }
  // How many objects a copy of loaded template `name` makes (0 when it is not loaded).
  size_t objectCount(const std::string& name) const;
  // How many colliders a copy of loaded template `name` makes (0 when it is not loaded).
  size_t colliderCount(const std::string& name) const;

  // The most templates that may be loading inside one another (each file's template
  // instances load while it is read).
  static constexpr size_t kMaxDepth = 32;

 private:
  struct Entry {
    GameObject* root;
    size_t objects;
    size_t colliders;
  };
  Engine& engine_;
  std::map<std::string, Entry> templates_;
  std::vector<std::string> loading_;
};

}  // namespace eng
