#pragma once
// Builds object trees from scene and template files. Field values, references by
// path, template instances with overrides, event lists. Every fault is a
// ContentError naming the file, the JSON pointer and what was expected.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace eng {

class Engine;
class GameObject;
class TemplateStore;

class SceneReader : public FieldReadContext {
 public:
  enum class Target { Scene, Template };
  SceneReader(Engine& engine, TemplateStore& templates, std::string file, Target target);

  // Builds one node (and its subtree) under parent; refs are resolved by resolve().
  GameObject* buildNode(const Json& node, GameObject* parent, const std::string& pointer);
  // Resolves every deferred reference; throws ContentError for a bad one.
  void resolve();
  // Top-level objects built so far (scene files), used by absolute paths.
  const std::vector<GameObject*>& tops() const { return tops_; }
  void setFileRoot(GameObject* root) { fileRoot_ = root; }

  // FieldReadContext
  [[noreturn]] void fail(const std::string& expected) override;
  void push(const std::string& key) override { path_.push_back(key); }
  void pop() override { path_.pop_back(); }
  void deferRef(const Json& refJson, std::function<std::string(GameObject*)> assign) override;
  std::shared_ptr<const void> loadAsset(const std::string& kind, const std::string& name) override;

  std::string pointer() const;
  // Reads and parses a content file within the content limits (size, nesting, elements) and
  // checks every template name in it; throws ContentError with the line and column, or the
  // JSON pointer of a bad template name.
  static Json parseFile(const std::string& label, const std::string& path);

  // The most objects one file may build (its own and those of the template copies it makes).
  static constexpr size_t kMaxObjects = 100000;
  // The most different template names one file may use.
  static constexpr size_t kMaxTemplateNames = 4096;
  // The most colliders one file may build (its own and those of the template copies it makes).
  // The collision world takes colliders one at a time, and colliders that share one place cost
  // it time that grows with the square of their number: 2,048 of them on one body load in 0.1 s
  // (0.6 s in a browser), where 10,000 took 5 s and 40,000 took 78 s. The game's files hold 20 at
  // most.
  static constexpr size_t kMaxColliders = 2048;

 private:
  struct Deferred {
    Json refJson;
    GameObject* base;
    std::string pointer;
    std::function<std::string(GameObject*)> assign;
  };
  void applyCommon(GameObject* obj, const Json& node, bool isInstance);
  void readComponents(GameObject* obj, const Json& list);
  void applyOverrides(GameObject* obj, const Json& overrides);
  GameObject* resolvePath(const std::string& path, GameObject* base);
  GameObject* create(const std::string& name, GameObject* parent);
  // Counts objects about to be built; fails past kMaxObjects.
  void countObjects(size_t n);
  // Counts colliders built; fails past kMaxColliders.
  void countColliders(size_t n);

  Engine& engine_;
  TemplateStore& templates_;
  std::string file_;
  Target target_;
  std::vector<std::string> path_;
  std::vector<Deferred> deferred_;
  std::vector<GameObject*> tops_;
  GameObject* fileRoot_ = nullptr;
  GameObject* current_ = nullptr;
  size_t objectsBuilt_ = 0;
  size_t collidersBuilt_ = 0;
  // Top-level objects by name, in file order, made for the first absolute path resolved.
  std::unordered_map<std::string, std::vector<GameObject*>> topsByName_;
};

}  // namespace eng
