/*
 * Ties a node of the scene tree to the components it owns and offers lookup over both. The typed
 * lookups test each component with dynamic_cast, and the child searches recurse through the
 * Transform's children. Activation is private and shared with the befriended Engine, Transform and
 * Component, which work on the same state flags. The addComponent template is defined at the end,
 * after the type registry is included, because it needs TypeOf.
 */
#pragma once
// A named scene object: tag, layer, active flag, a Transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace eng {

class Engine;
struct TypeInfo;

class GameObject final : public Object {
 public:
  GameObject(Engine* engine, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine* engine() const { return engine_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and through all of its parents, and part of the running scene.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // A template (asset) object: never part of the running scene.
  bool isTemplate() const { return isTemplate_; }
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  void setDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
  bool destroyQueued() const { return destroyQueued_; }

  // Returns the first match in the order of adding, or null. T may be a base class, since the test
  // is on the dynamic type.
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
  }
  // Appends to out without clearing it, so results of several calls can be gathered.
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
  }
  // Searches this object and its descendants, depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    // A template is not active in the hierarchy, so it is let through here explicitly.
    if (includeInactive || activeInHierarchy_ || isTemplate_)
      if (T* t = getComponent<T>()) return t;
    // Without includeInactive, a child that is switched off hides its whole subtree.
    for (Transform* c : transform_.children())
      if (includeInactive || c->gameObject()->activeSelf())
        if (T* t = c->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Inactive children are included by default, unlike in getComponentInChildren. This object's own
  // components are added whatever its active state.
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    getComponents(out);
    for (Transform* c : transform_.children())
      if (includeInactive || c->gameObject()->activeSelf())
        c->gameObject()->getComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* addComponent();
  // Returns null when the type has no create function; otherwise the object owns the result.
  Component* addComponent(const TypeInfo& type);
  // Matches derived types too, through isA. An unregistered name gives null.
  Component* getComponent(std::string_view typeName) const;
  // Unfiltered: components queued for destruction can still be in it.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Finds a descendant by slash path ("Root/Zed/SP"); inactive ones included.
  GameObject* findChild(std::string_view path) const;

  // Trigger contacts, delivered to every enabled component of this object.
  void sendTriggerEnter(Collider* other);
  void sendTriggerExit(Collider* other);

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  void reparent(Transform* parent, bool keepWorld);
  void refreshActive(bool parentActive);
  void attachComponent(Component* c);
  void activateComponent(Component* c);
  void deactivateComponent(Component* c);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Cached by refreshActive from inScene_, the parent's state, activeSelf_ and destroyQueued_. A
  // change to one of these reaches the components only once refreshActive runs.
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool inScene_ = false;
  bool dontDestroyOnLoad_ = false;
  bool destroyQueued_ = false;
  size_t storeIndex_ = 0;
  // Declared before components_, so it is destroyed after them.
  Transform transform_;
  // Held by pointer, so component addresses stay the same when the vector grows.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng

#include "platform/core/TypeRegistry.h"

namespace eng {
template <class T>
T* GameObject::addComponent() {
  // A null from the TypeInfo overload stays null through the cast.
  return static_cast<T*>(addComponent(TypeOf<T>::get()));
}
}  // namespace eng
