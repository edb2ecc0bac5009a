#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/DrawnPoses.h"
#include "platform/core/Engine.h"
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
  // A wholly stale node's descendants are wholly stale already, and their stamps moved when
  // they became so: reading any part of a pose brings some part of every ancestor up to
  // date, and whoever records a stamp reads the world pose first, so nothing has recorded
  // one since. Walking on would only repeat that.
  if (stale_ == kAllStale) return;
  stale_ = kAllStale;
  for (Transform* c : children_) c->invalidate();
}

const glm::mat4& Transform::localToWorld() const {
  if (stale_ & kMatrixStale) {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    stale_ &= ~kMatrixStale;
  }
  return world_;
}

DrawnPoses* Transform::drawnPoses() const {
  Engine* e = owner_->engine();
  if (drawnSlot_ < 0 && !e->timeState().inFixedStep) return nullptr;
  return &e->drawnPoses();
}

void Transform::setLocalPosition(const glm::vec3& p) {
  if (DrawnPoses* d = drawnPoses()) d->beforePosition(*this, p);
  localPosition_ = p;
  invalidate();
}
void Transform::setLocalRotation(const glm::quat& q) {
  if (DrawnPoses* d = drawnPoses()) d->beforeRotation(*this, q);
  localRotation_ = q;
  invalidate();
}
void Transform::setLocalScale(const glm::vec3& s) {
  if (DrawnPoses* d = drawnPoses()) d->beforeScale(*this, s);
  localScale_ = s;
  invalidate();
}

glm::mat4 Transform::drawnLocalToWorld() const {
  return owner_->engine()->drawnPoses().drawnLocalToWorld(*this);
}

void Transform::teleported() { owner_->engine()->drawnPoses().jumped(*this); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
  setLocalRotation(eulerDegrees(degrees));
}

glm::vec3 Transform::position() const {
  if (!(stale_ & kMatrixStale)) return glm::vec3(world_[3]);
  if (!(stale_ & kPositionStale)) return worldPosition_;
  // A rotation whose matrix could hold an infinity goes the long way (false for NaN too).
  const glm::quat& q = localRotation_;
  constexpr float kSafe = 1e18f;
  if (!(std::fabs(q.x) <= kSafe && std::fabs(q.y) <= kSafe && std::fabs(q.z) <= kSafe &&
        std::fabs(q.w) <= kSafe))
    return glm::vec3(localToWorld()[3]);
  // The last column of the world matrix, worked out as the whole matrix would work it out:
  // the local matrix's last column is its translation's (rotation and scale leave it alone
  // bit for bit while they stay finite), and the parent's columns are summed in the same order.
  const glm::vec4 local = glm::translate(glm::mat4(1.f), localPosition_)[3];
  if (parent_) {
    const glm::mat4& p = parent_->localToWorld();
    worldPosition_ =
        glm::vec3(p[0] * local[0] + p[1] * local[1] + p[2] * local[2] + p[3] * local[3]);
  } else {
    worldPosition_ = glm::vec3(local);
  }
  stale_ &= ~kPositionStale;
  return worldPosition_;
}

glm::quat Transform::rotation() const {
  if (stale_ & kRotationStale) {
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    stale_ &= ~kRotationStale;
  }
  return worldRotation_;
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

void Transform::noteStructureChange() {
  for (Transform* t = this; t; t = t->parent_) ++t->structureStamp_;
}

void Transform::detachFromParent() {
  if (!parent_) return;
  parent_->noteStructureChange();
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
