#pragma once
// Loads scene files (content/scenes/<name>.scene.json), now or spread over frames
// with a progress figure, replacing the objects of the previous scene except those
// marked to survive scene loads. Owns the template store.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/FieldCodec.h"
#include "platform/scene_file/TemplateStore.h"

namespace eng {

class Engine;
class GameObject;
class SceneReader;

// A scene load in progress; progress runs to 0.9 while loading and is 1 when the
// scene is active, as the loading screen expects.
struct SceneLoadOperation {
  std::string sceneName;
  float progress = 0.f;
  bool isDone = false;
  bool allowSceneActivation = true;
  bool failed = false;
  std::string error;
};

class SceneManager : public EngineSystem {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager() override;
  // The scene manager of the running game (null before one is made).
  static SceneManager* instance();

  TemplateStore& templates() { return templates_; }
  // Loads a scene now, replacing the current one. False and `error` on bad content.
  bool loadScene(const std::string& name, std::string* error = nullptr);
  // Builds a scene from an already parsed file (tests, tools); `label` names it in errors.
  bool loadSceneFromJson(const Json& j, const std::string& label, std::string* error = nullptr);
  // Starts loading over the next frames (one step of work per frame).
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const { return active_; }
  // Set when a scene failed to load; the application reports it and exits.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  void endFrame() override;

 private:
  struct Job;
  void activate(std::vector<GameObject*>& tops);
  bool step(Job& job);

  Engine& engine_;
  TemplateStore templates_;
  std::string active_;
  std::string error_;
  std::unique_ptr<Job> job_;
};

}  // namespace eng
