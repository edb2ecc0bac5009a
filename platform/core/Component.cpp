/*
 * Passes a component's requests on to the object it sits on and to that object's engine, which
 * runs the routines and delayed calls. Each of them is registered under the component itself,
 * which is how they can later be stopped or cancelled by owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace eng {

Transform& Component::transform() const { return object_->transform(); }

bool Component::isActiveAndEnabled() const { return live_; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the object acts on it, so hooks run from there see the new value; on an inactive
  // object only the flag changes.
  enabled_ = enabled;
  if (!object_ || !object_->activeInHierarchy()) return;
  if (enabled)
    object_->activateComponent(this);
  else
    object_->deactivateComponent(this);
}

RoutineHandle Component::startRoutine(Routine routine) {
  if (!object_ || !object_->activeInHierarchy()) return {};  // an inactive object runs no routines
  return object_->engine()->routines().start(this, std::move(routine));
}

void Component::stopAllRoutines() {
  if (object_) object_->engine()->routines().stopAllOf(this);
}

void Component::invoke(std::string_view op, float delay) {
  // A single call: the rate of 0 goes unused because repeating is off.
  object_->engine()->invoker().schedule(this, op, delay, 0, false);
}

void Component::invokeRepeating(std::string_view op, float delay, float rate) {
  object_->engine()->invoker().schedule(this, op, delay, rate, true);
}

void Component::cancelInvoke(std::string_view op) { object_->engine()->invoker().cancel(this, op); }

bool Component::isInvoking(std::string_view op) const {
  return object_->engine()->invoker().pending(this, op);
}

}  // namespace eng
