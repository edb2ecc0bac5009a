#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace eng {

glm::quat eulerDegrees(const glm::vec3& d) {
  // Roll (z) first, then pitch (x), then yaw (y): q = yaw * pitch * roll.
  // A positive yaw turns +z towards +x; a positive pitch tilts the forward axis down.
  glm::quat yaw = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
  glm::quat pitch = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
  glm::quat roll = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
  return yaw * pitch * roll;
}

glm::quat yawDegrees(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::invalidate() {
  ++changeStamp_;
  // A dirty node's descendants are dirty already, and their stamps moved when they became so;
  // whoever records a stamp reads the world pose first (which cleans the node and its
  // ancestors), so nothing has recorded one since. Walking on would only repeat that.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->invalidate();
}

const glm::mat4& Transform::localToWorld() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  invalidate();
}
void Transform::setLocalRotation(const glm::quat& q) {
  localRotation_ = q;
  invalidate();
}
void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  invalidate();
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(eulerDegrees(degrees)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
  if (parent_) {
    setLocalPosition(glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.f)));
  } else {
    setLocalPosition(p);
  }
}

void Transform::setRotation(const glm::quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.f));
}

bool Transform::isChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(this)) return;  // would make a cycle
  owner_->reparent(parent, keepWorld);
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent_;
      continue;
    }
    const Transform* next = nullptr;
    for (const Transform* c : cur->children_) {
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    }
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

}  // namespace eng
