#pragma once
// Base of every scene component. Hooks are opt-in: the engine only lists a
// component under the hooks its type overrides, and only while it is enabled on
// an object that is active in the hierarchy.
#include <cstdint>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;
class RoutineHandle;
class Routine;

enum HookBit : uint32_t {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return object_; }
  Transform& transform() const;
  const TypeInfo* type() const { return type_; }

  bool enabled() const { return enabled_; }
  // Enabling and disabling run onEnable/onDisable when the object is active.
  void setEnabled(bool enabled);
  // Enabled, awake, and on an object that is active in the scene.
  bool isActiveAndEnabled() const;
  // Set once destroy() queued it; it goes at the end of the frame.
  bool destroyQueued() const { return destroyQueued_; }

  // Lifecycle hooks, in the order the engine calls them.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider* /*other*/) {}
  virtual void onTriggerExit(Collider* /*other*/) {}
  virtual void onApplicationQuit() {}

  // Starts a routine owned by this component; it stops when the object is
  // deactivated or destroyed.
  RoutineHandle startRoutine(Routine routine);
  void stopAllRoutines();
  // Calls the operation `op` of this component by name after `delay` seconds.
  void invoke(std::string_view op, float delay);
  void invokeRepeating(std::string_view op, float delay, float rate);
  // Cancels pending calls of `op` (all pending calls when op is empty).
  void cancelInvoke(std::string_view op = {});
  bool isInvoking(std::string_view op = {}) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class HookList;
  friend struct ComponentAccess;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // onEnable ran and onDisable has not
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  int32_t hookIndex_[3] = {-1, -1, -1};
};

}  // namespace eng
