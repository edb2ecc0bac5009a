#pragma once
// The engine: owns every object, runs the frame loop, routines and delayed calls.
//
// One call of frame(dt), in this order:
//   1. clocks advance (dt capped at maximumDeltaTime, scaled by timeScale)
//   2. fixed steps while the accumulator holds fixedDeltaTime (at most maxFixedSteps):
//        every fixedUpdate, then systems' afterFixedStep (trigger contacts),
//        then routines waiting for a fixed step, then the drawn poses keep what the step
//        moved (DrawnPoses: drawn between the last two steps at the frame's time)
//   3. systems' latchInput
//   4. start() of components that became active since the last frame
//   5. every update()
//   6. delayed calls that are due (invoke / invokeRepeating)
//   7. routines waiting for a frame, for seconds or for a condition
//   8. systems' updateTweens
//   9. every lateUpdate()
//  10. systems' render (the renderer shows the drawn poses while it looks at the scene)
//  11. the destroy queue
//  12. systems' endFrame (scene loading)
//  13. the saved values written during the frame, as one save (Prefs::flush); again after
//      onApplicationQuit and when the engine ends
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DrawnPoses.h"
#include "platform/core/GameObject.h"
#include "platform/core/HookList.h"
#include "platform/core/Invoker.h"
#include "platform/core/PerEngine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace eng {

class EngineSystem;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that static helpers (Time, GameObject::find) talk to: the last one made current.
  // Making another engine current while this one lives puts this one's kept statics away
  // with it (PerEngine) and brings the other's back.
  static Engine* current() { return current_; }
  void makeCurrent();
  // This engine's number among all made in the process (a new engine may reuse a dead one's
  // address, so the address does not tell them apart).
  std::uint64_t serial() const { return serial_; }

  // Creates an active scene object (a root, or a child of parent) and runs its activation.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Creates an object that is not yet part of the scene: built first, activated later
  // with addToScene (scene loading builds whole trees this way).
  GameObject* createDetached(std::string name, GameObject* parent = nullptr);
  // Creates a template (asset) object; templates never receive hooks.
  GameObject* createTemplate(std::string name, GameObject* parent = nullptr);
  // Brings a detached tree into the scene: awake/onEnable run for what is active.
  void addToScene(GameObject* root);
  // Brings several trees in at once: all of them are in the scene (and findable)
  // before the first awake runs, as a freshly loaded scene expects.
  void addToScene(const std::vector<GameObject*>& roots);

  // Copies an object tree (template or scene object) with its components and
  // fields; references into the copied tree point to the copy. The copy's root is
  // named after the source with "(Clone)" appended.
  GameObject* instantiate(const GameObject& source, const glm::vec3& position,
                          const glm::quat& rotation, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& source) {
    return instantiate(source, source.transform().localPosition(),
                       source.transform().localRotation());
  }
  // Copies into the template store (used to build templates that contain templates).
  GameObject* instantiateTemplate(const GameObject& source, GameObject* parent);
  // Copies into a detached tree that addToScene activates later (scene loading).
  GameObject* instantiateDetached(const GameObject& source, GameObject* parent);

  // Destruction happens at the end of the frame.
  void destroy(GameObject* object);
  void destroy(Component* component);
  // Destroys now; for set-up code outside the frame hooks of the objects concerned.
  void destroyImmediate(GameObject* object);
  // Queues every root except those marked to survive scene loads.
  void clearScene();

  // The first active object with this name, searching active objects only.
  GameObject* find(std::string_view name) const;
  // A root by name, then a slash path below it ("States/onPauseGame"); inactive too.
  GameObject* findPath(std::string_view path) const;
  const std::vector<GameObject*>& roots() const { return roots_; }

  // Runs one frame of dt seconds.
  void frame(double dt);
  TimeState& timeState() { return time_; }
  const TimeState& timeState() const { return time_; }
  void setTargetFrameRate(int fps) { time_.targetFrameRate = fps; }
  // Where what the fixed steps move is drawn in this frame.
  DrawnPoses& drawnPoses() { return drawn_; }
  const DrawnPoses& drawnPoses() const { return drawn_; }

  void addSystem(EngineSystem* system);
  void removeSystem(EngineSystem* system);

  RoutineScheduler& routines() { return routines_; }
  Invoker& invoker() { return invoker_; }

  // Asks the application to end after this frame; onApplicationQuit runs first.
  void quit();
  bool quitRequested() const { return quitRequested_; }
  // Calls onApplicationQuit on every live component (the app calls this once at exit).
  void notifyApplicationQuit();

  size_t objectCount() const { return objects_.size(); }
  size_t hookedCount(int hook) const;

 private:
  friend class GameObject;
  friend class Component;
  GameObject* newObject(std::string name, GameObject* parent, int residence);
  GameObject* copyTree(const GameObject& src, GameObject* parent, int residence, RefRemap& remap,
                       std::vector<std::pair<const Component*, Component*>>& pairs);
  void destroyNow(GameObject* object);
  void flushDestroyQueue();
  void runStarts();
  void queueStart(Component* c);
  void hook(Component* c);
  void unhook(Component* c);

  TimeState time_;
  DrawnPoses drawn_{time_};
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  HookList update_{0}, fixed_{1}, late_{2};
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<EngineSystem*> systems_;
  std::vector<Transform*> scratch_;
  RoutineScheduler routines_{*this};
  Invoker invoker_{*this};
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  std::uint64_t serial_;
  PerEngine::Values kept_;  // this engine's kept statics while another holds them
  bool putAway_ = false;    // kept_ holds this engine's values (it has been put away)
  static inline Engine* current_ = nullptr;
  static inline Engine* holder_ = nullptr;  // whose values the kept statics hold
};

}  // namespace eng
