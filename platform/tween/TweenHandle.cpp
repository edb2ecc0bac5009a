/*
 * Chained setters that edit a pooled record reached through an index and a generation. Each setter
 * looks the record up again, so a handle whose animation has ended finds nothing and the call
 * falls through. Operations given by name become a TweenCall at once, and the tween system later
 * runs them without another name lookup.
 */
#include "platform/tween/TweenHandle.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

namespace {
std::string typeName(const Component* c) {
  return c && c->type() ? c->type()->name : std::string("a missing component");
}

// Resolves `op` on a component now, so that a misspelt name is reported where it is made.
TweenCall resolve(Component* target, std::string_view op, const char* what) {
  TweenCall c;
  const OpInfo* info = target && target->type() ? target->type()->findOp(op) : nullptr;
  if (!info) {
    Log::warn(std::string("Tween: no operation '") + std::string(op) + "' on " + typeName(target) +
              " for " + what);
    return c;
  }
  c.component = target;
  c.op = info;
  return c;
}

TweenCall resolve(GameObject* target, std::string_view op, const char* what) {
  TweenCall c;
  if (!target) {
    Log::warn(std::string("Tween: missing target object for '") + std::string(op) + "' (" + what +
              ")");
    return c;
  }
  // Checked before the component search, so a component operation of the same name is not reached
  // through an object target.
  if (op == "SetActive") {
    c.object = target;
    c.setActive = true;
    return c;
  }
  for (auto& comp : target->components()) {
    // Components without a type or already queued for destruction are passed over; the first
    // remaining one that has the operation wins.
    if (!comp->type() || comp->destroyQueued()) continue;
    if (const OpInfo* info = comp->type()->findOp(op)) {
      c.component = comp.get();
      c.op = info;
      return c;
    }
  }
  Log::warn(std::string("Tween: no operation '") + std::string(op) + "' on object '" +
            target->name() + "' for " + what);
  return c;
}
}  // namespace

TweenRecord* TweenHandle::record() const {
  // Fetched anew for each use, because the pool can grow and move its records.
  return system_ ? system_->find(index_, generation_) : nullptr;
}

TweenHandle& TweenHandle::ease(Ease e) {
  if (TweenRecord* r = record()) r->ease = e;
  return *this;
}

TweenHandle& TweenHandle::delay(float seconds) {
  if (TweenRecord* r = record()) r->delay = seconds > 0.f ? seconds : 0.f;
  return *this;
}

TweenHandle& TweenHandle::loop(int count, LoopType type) {
  if (TweenRecord* r = record()) {
    // Any negative count becomes -1 and 0 becomes 1, so loop(-5) has no last cycle and loop(0)
    // plays one.
    r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    r->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::ignoreTimeScale(bool ignore) {
  if (TweenRecord* r = record()) r->ignoreTimeScale = ignore;
  return *this;
}

TweenHandle& TweenHandle::onUpdate(Component* target, std::string_view op) {
  if (TweenRecord* r = record()) r->updateCall = resolve(target, op, "its update call");
  return *this;
}

TweenHandle& TweenHandle::onComplete(Component* target, std::string_view op, Arg arg) {
  if (TweenRecord* r = record()) {
    // This assignment replaces the whole call, so the argument has to be stored after it. A failed
    // lookup leaves an unset call in place of any earlier one.
    r->completeCall = resolve(target, op, "its completion call");
    r->completeCall.arg = std::move(arg);
  }
  return *this;
}

TweenHandle& TweenHandle::onComplete(GameObject* target, std::string_view op, Arg arg) {
  if (TweenRecord* r = record()) {
    r->completeCall = resolve(target, op, "its completion call");
    r->completeCall.arg = std::move(arg);
  }
  return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void(float)> fn) {
  if (TweenRecord* r = record()) r->updateFn = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
  if (TweenRecord* r = record()) r->completeFn = std::move(fn);
  return *this;
}

void TweenHandle::cancel() {
  // The generation goes along so that an old handle cannot stop a newer animation in the same
  // slot.
  if (system_) system_->cancel(index_, generation_);
}

bool TweenHandle::running() const { return record() != nullptr; }

}  // namespace eng
