/*
 * Keeps a game object's components in step with whether the object is active in its hierarchy, and
 * moves the object between parents. setActive and reparent both end in refreshActive, which works
 * out the effective state, passes it to the components through activateComponent and
 * deactivateComponent, then goes on to the children. Hooks run in the middle of this and may
 * change the same object, so flags are set before a hook is called and read again after it.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

GameObject::GameObject(Engine* engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

// Returns null for a type without a create function. The type is set and the component stored
// before attachComponent, because awake and onEnable may run in there and look the component up.
Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  Component* c = type.create();
  c->type_ = &type;
  components_.emplace_back(c);
  attachComponent(c);
  return c;
}

void GameObject::attachComponent(Component* c) {
  c->object_ = this;
  transform_.noteStructureChange();
  if (activeInHierarchy_) activateComponent(c);
}

Component* GameObject::getComponent(std::string_view typeName) const {
  const TypeInfo* t = Registry::instance().find(typeName);
  if (!t) return nullptr;
  for (auto& c : components_)
    if (c->type_ && c->type_->isA(t) && !c->destroyQueued_) return c.get();
  return nullptr;
}

GameObject* GameObject::findChild(std::string_view path) const {
  Transform* t = transform_.find(path);
  return t ? t->gameObject() : nullptr;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent.
  Transform* p = transform_.parent();
  refreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = inScene_ && parentActive && activeSelf_ && !destroyQueued_;
  // Children depend on this object only through activeInHierarchy_, so an unchanged result ends
  // the descent here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  engine_->drawnPoses().shownOrHidden(transform_, now);
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (now) {
      if (!activeInHierarchy_) break;  // a hook deactivated us again
      activateComponent(c);
    } else {
      deactivateComponent(c);
      engine_->routines().stopAllOf(c);
    }
  }
  // Snapshot the children into the engine's scratch stack: hooks may re-parent.
  auto& scratch = engine_->scratch_;
  // Nested calls push their children above end and shrink back to their own base, so this range
  // stays intact. It is read by index because the vector may reallocate meanwhile.
  size_t base = scratch.size();
  scratch.insert(scratch.end(), transform_.children().begin(), transform_.children().end());
  size_t end = scratch.size();
  for (size_t i = base; i < end; ++i) {
    Transform* child = scratch[i];
    // A child that a hook moved away is skipped: reparent has refreshed it already.
    if (child->parent() == &transform_) child->gameObject()->refreshActive(activeInHierarchy_);
  }
  scratch.resize(base);
}

void GameObject::activateComponent(Component* c) {
  if (c->destroyQueued_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->awake();
  }
  // Tested again because awake may have disabled the component or deactivated the object.
  if (c->enabled_ && activeInHierarchy_ && !c->live_ && !c->destroyQueued_) {
    c->live_ = true;
    c->onEnable();
    if (!c->live_) return;
    if (!c->started_)
      engine_->queueStart(c);
    else
      engine_->hook(c);
  }
}

void GameObject::deactivateComponent(Component* c) {
  if (!c->live_) return;
  // Cleared before onDisable, so a nested deactivation returns at once.
  c->live_ = false;
  engine_->unhook(c);
  c->onDisable();
}

void GameObject::reparent(Transform* parent, bool keepWorld) {
  // The world pose must be read before the parent changes, as it is derived through the parent.
  glm::vec3 wp = transform_.position();
  glm::quat wr = transform_.rotation();
  glm::vec3 ws = transform_.lossyScale();
  if (transform_.parent_) {
    transform_.detachFromParent();
  } else if (inScene_) {
    auto& r = engine_->roots_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  if (parent) {
    transform_.parent_ = parent;
    parent->children_.push_back(&transform_);
    parent->noteStructureChange();
  } else if (inScene_) {
    engine_->roots_.push_back(this);
  }
  if (keepWorld) {
    Transform* p = transform_.parent_;
    glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1.f);
    // World scale 6 under a parent scaled 2 gives local 3; a zero parent axis takes the world
    // value undivided.
    transform_.localScale_ =
        glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                  ps.z != 0 ? ws.z / ps.z : ws.z);
    transform_.localRotation_ = p ? glm::inverse(p->rotation()) * wr : wr;
    transform_.invalidate();
    transform_.setPosition(wp);
  } else {
    transform_.invalidate();
  }
  // Its local pose now means something else: drawn where it is, not swept from the old one.
  engine_->drawnPoses().jumped(transform_);
  refreshActive(parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void GameObject::sendTriggerEnter(Collider* other) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->live_) c->onTriggerEnter(other);
  }
}

void GameObject::sendTriggerExit(Collider* other) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->live_) c->onTriggerExit(other);
  }
}

}  // namespace eng
