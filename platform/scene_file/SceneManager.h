#pragma once
// Loads scene files (content/scenes/<name>.scene.json), now or spread over frames
// with a progress figure, replacing the objects of the previous scene except those
// marked to survive scene loads. Owns the template store.
#include <functional>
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

// How much loading work one frame may do. A step of work is reading the file, one template,
// one top-level object, resolving the references, or bringing the scene in (which always
// starts a frame of its own, being the largest); a frame does one step, then more while the
// budget lasts.
struct SceneLoadBudget {
  double seconds = 0.010;  // work a frame may take, on `clock`
  // Above 0: work is counted in objects made (each step counting one more) instead of time,
  // so that a run stepped frame by frame loads in the same frames every time. About 2 us an
  // object in a release build.
  int objects = 0;
  std::function<double()> clock;  // seconds; the steady clock when empty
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
  // Starts loading over the next frames, as much a frame as the load budget allows.
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name);
  // Sets how much loading work a frame may do (10 ms by default).
  void setLoadBudget(SceneLoadBudget budget);
  const std::string& activeSceneName() const { return active_; }
  // Set when a scene failed to load; the application reports it and exits.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  void endFrame() override;

 private:
  struct Job;
  void activate(std::vector<GameObject*>& tops);
  bool step(Job& job);
  // Runs steps of the job while the frame's budget lasts; true once the scene is in.
  bool work(Job& job);
  double now() const;

  Engine& engine_;
  TemplateStore templates_;
  std::string active_;
  std::string error_;
  std::unique_ptr<Job> job_;
  SceneLoadBudget budget_;
};

}  // namespace eng
