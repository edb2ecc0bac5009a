/*
 * Loads template files on demand and keeps each built root by name, with its object and collider
 * totals. A load parses the file, then builds and resolves it through a SceneReader that is handed
 * this store, so templates used inside the file come back into get() while the outer load is still
 * running. The names in progress form a stack that catches cycles and limits nesting. A template
 * is stored only once it has fully loaded.
 */
#include "platform/scene_file/TemplateStore.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene_file/ContentError.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SafeText.h"
#include "platform/scene_file/SceneReader.h"

namespace eng {

namespace {
// Objects and colliders in the tree under `root`.
std::pair<size_t, size_t> treeSize(const GameObject& root) {
  size_t n = 0, colliders = 0;
  // An explicit stack replaces recursion, so a deep tree does not use up the call stack.
  std::vector<const Transform*> todo{&root.transform()};
  std::vector<Collider*> found;
  while (!todo.empty()) {
    const Transform* t = todo.back();
    todo.pop_back();
    ++n;
    found.clear();
    t->gameObject()->getComponents(found);
    colliders += found.size();
    for (const Transform* c : t->children()) todo.push_back(c);
  }
  return {n, colliders};
}
}  // namespace

GameObject* TemplateStore::get(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.root;
  if (std::string problem = ContentPaths::templateNameProblem(name); !problem.empty())
    throw ContentError("templates/",
                       "no template can be named " + quotedText(name) + ": " + problem, 0);
  std::string label = "templates/" + name + ".json";
  // If a uses b and b uses a, the stack holds a, b when a is asked for again, and the load stops
  // here.
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
    throw ContentError(label, "refers back to itself through its templates", 0);
  // With 32 names already loading, a 33rd nested one is refused.
  if (loading_.size() >= kMaxDepth)
    throw ContentError(label,
                       "is reached through more than " + std::to_string(kMaxDepth) +
                           " templates inside one another",
                       0);
  loading_.push_back(name);
  // Takes the name off on return and on a throw alike; a name left behind would make the next
  // attempt look like a cycle.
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
    // Reached with a root only when resolve() throws, since a throw from buildNode leaves root
    // null.
    if (root) engine_.destroyImmediate(root);
    throw;
  }
  const auto [objects, colliders] = treeSize(*root);
  templates_[name] = Entry{root, objects, colliders};
  return root;
}

size_t TemplateStore::objectCount(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? 0 : it->second.objects;
}

size_t TemplateStore::colliderCount(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? 0 : it->second.colliders;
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
