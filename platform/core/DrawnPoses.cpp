#include "platform/core/DrawnPoses.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace eng {

namespace {

glm::mat4 localMatrix(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  return glm::translate(glm::mat4(1.f), p) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.f), s);
}

// The drawn pose moves with a write made between steps: by the same change, exactly onto the
// new value when the drawn pose was the old one.
glm::vec3 carried(const glm::vec3& from, const glm::vec3& was, const glm::vec3& to) {
  return from == was ? to : from + (to - was);
}

glm::quat carried(const glm::quat& from, const glm::quat& was, const glm::quat& to) {
  return from == was ? to : glm::normalize(to * glm::inverse(was) * from);
}

}  // namespace

float DrawnPoses::fraction() const {
  if (!(time_.fixedDeltaTime > 0.f)) return 1.f;
  const double f = (time_.time - time_.fixedTime) / time_.fixedDeltaTime;
  return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

bool DrawnPoses::kept(const Transform& t) const { return t.drawnSlot_ >= 0; }

DrawnPoses::Pose DrawnPoses::poseOf(const Transform& t) {
  return Pose{t.localPosition_, t.localRotation_, t.localScale_};
}

void DrawnPoses::put(Transform& t, const Pose& p) {
  t.localPosition_ = p.position;
  t.localRotation_ = p.rotation;
  t.localScale_ = p.scale;
  t.invalidate();
}

DrawnPoses::Pose DrawnPoses::drawnPose(const Entry& e, const Pose& now) const {
  const float f = fraction();
  Pose p;
  p.position = e.from.position + (now.position - e.from.position) * f;
  p.rotation =
      e.from.rotation == now.rotation ? now.rotation : glm::slerp(e.from.rotation, now.rotation, f);
  p.scale = e.from.scale + (now.scale - e.from.scale) * f;
  return p;
}

void DrawnPoses::show() {
  if (shown_) return;
  // Every pose is read before any drawn one is put in place.
  held_.resize(entries_.size());  // its capacity stays from frame to frame
  for (size_t i = 0; i < entries_.size(); ++i) held_[i] = poseOf(*entries_[i].transform);
  shown_ = true;
  for (size_t i = 0; i < entries_.size(); ++i)
    put(*entries_[i].transform, drawnPose(entries_[i], held_[i]));
}

void DrawnPoses::restore() {
  if (!shown_) return;
  for (size_t i = 0; i < entries_.size(); ++i) put(*entries_[i].transform, held_[i]);
  shown_ = false;
}

glm::mat4 DrawnPoses::drawnLocalToWorld(const Transform& t) const {
  bool any = false;
  for (const Transform* a = &t; a && !any; a = a->parent()) any = a->drawnSlot_ >= 0;
  if (shown_ || !any) return t.localToWorld();
  const glm::mat4 parent = t.parent() ? drawnLocalToWorld(*t.parent()) : glm::mat4(1.f);
  if (t.drawnSlot_ < 0)
    return parent * localMatrix(t.localPosition_, t.localRotation_, t.localScale_);
  const Pose p = drawnPose(entries_[static_cast<size_t>(t.drawnSlot_)], poseOf(t));
  return parent * localMatrix(p.position, p.rotation, p.scale);
}

void DrawnPoses::stepWrite(Transform& t) {
  if (shown_ || !t.gameObject()->activeInHierarchy()) return;  // hidden: drawn where it is shown
  const int step = time_.fixedStepCount;
  if (t.drawnSlot_ < 0) {
    t.drawnSlot_ = static_cast<int32_t>(entries_.size());
    entries_.emplace_back();
  } else if (entries_[static_cast<size_t>(t.drawnSlot_)].movedStep == step) {
    return;
  }
  // Field by field: a whole pose built aside and copied in costs more than the rest of a write.
  Entry& e = entries_[static_cast<size_t>(t.drawnSlot_)];
  e.transform = &t;
  e.from.position = t.localPosition_;
  e.from.rotation = t.localRotation_;
  e.from.scale = t.localScale_;
  e.movedStep = step;
}

void DrawnPoses::beforePosition(Transform& t, const glm::vec3& to) {
  if (time_.inFixedStep) return stepWrite(t);
  if (shown_ || t.drawnSlot_ < 0) return;
  Entry& e = entries_[static_cast<size_t>(t.drawnSlot_)];
  e.from.position = carried(e.from.position, t.localPosition_, to);
}

void DrawnPoses::beforeRotation(Transform& t, const glm::quat& to) {
  if (time_.inFixedStep) return stepWrite(t);
  if (shown_ || t.drawnSlot_ < 0) return;
  Entry& e = entries_[static_cast<size_t>(t.drawnSlot_)];
  e.from.rotation = carried(e.from.rotation, t.localRotation_, to);
}

void DrawnPoses::beforeScale(Transform& t, const glm::vec3& to) {
  if (time_.inFixedStep) return stepWrite(t);
  if (shown_ || t.drawnSlot_ < 0) return;
  Entry& e = entries_[static_cast<size_t>(t.drawnSlot_)];
  e.from.scale = carried(e.from.scale, t.localScale_, to);
}

void DrawnPoses::shownOrHidden(Transform& t, bool shown) {
  if (!shown) return forget(t);
  // Shown during a step: wherever the step puts it, it was not seen getting there.
  if (time_.inFixedStep) t.jumpStep_ = time_.fixedStepCount;
}

void DrawnPoses::jumped(Transform& t) {
  if (time_.inFixedStep) t.jumpStep_ = time_.fixedStepCount;
  if (t.drawnSlot_ >= 0 && !shown_) entries_[static_cast<size_t>(t.drawnSlot_)].from = poseOf(t);
}

void DrawnPoses::forget(Transform& t) {
  if (t.drawnSlot_ < 0) return;
  const size_t slot = static_cast<size_t>(t.drawnSlot_);
  if (shown_) put(t, held_[slot]);  // leaves as the game has it
  remove(slot);
}

void DrawnPoses::clear() {
  restore();
  for (Entry& e : entries_) e.transform->drawnSlot_ = -1;
  entries_.clear();
}

void DrawnPoses::remove(size_t index) {
  entries_[index].transform->drawnSlot_ = -1;
  if (index + 1 != entries_.size()) {
    entries_[index] = entries_.back();
    entries_[index].transform->drawnSlot_ = static_cast<int32_t>(index);
    if (shown_) held_[index] = held_.back();
  }
  entries_.pop_back();
  if (shown_) held_.pop_back();
}

void DrawnPoses::afterFixedStep() {
  const int step = time_.fixedStepCount;
  constexpr float kJump2 = kJumpDistance * kJumpDistance;
  for (size_t i = entries_.size(); i-- > 0;) {
    const Entry& e = entries_[i];
    const Transform& t = *e.transform;
    const glm::vec3 d = t.localPosition_ - e.from.position;
    // Still in this step, or jumped (a NaN fails the test too): drawn where it is from now on.
    // (A write of the same pose stays kept for a step, drawn where it is all the same.)
    if (e.movedStep != step || t.jumpStep_ == step || !(glm::dot(d, d) <= kJump2)) remove(i);
  }
}

}  // namespace eng
