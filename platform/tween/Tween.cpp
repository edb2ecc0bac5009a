/*
 * A thin static front for the current TweenSystem, which does the animating. Starting calls reduce
 * to a kind, a target vector and a mask of the axes to change, and hand these on. Without a system
 * they log one error and return a default handle, while cancel and isTweening quietly treat it as
 * nothing running.
 */
#include "platform/tween/Tween.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

namespace {
// Axis bits combine with |; kAll = 7 is 1 + 2 + 4, so it covers x, y and z.
constexpr uint8_t kAll = 7, kX = 1, kY = 2;

TweenSystem* systemOrWarn() {
  TweenSystem* s = TweenSystem::current();
  // Shared by all callers and never reset, so the error is logged once per process, however many
  // animations are ignored.
  static bool warned = false;
  if (!s && !warned) {
    warned = true;
    Log::error("Tween: no tween system was made for this engine; animations are ignored");
  }
  return s;
}

TweenHandle startOn(TweenKind kind, GameObject* object, const glm::vec3& to, uint8_t axes,
                    float time) {
  TweenSystem* s = systemOrWarn();
  return s ? s->start(kind, object, to, axes, time) : TweenHandle{};
}
}  // namespace

TweenHandle Tween::scale(GameObject* object, const glm::vec3& to, float time) {
  return startOn(TweenKind::Scale, object, to, kAll, time);
}

TweenHandle Tween::scaleXY(GameObject* object, float to, float time) {
  // The 0 for z is only a filler: the mask leaves z out, so that axis keeps its value.
  return startOn(TweenKind::Scale, object, glm::vec3(to, to, 0.f), kX | kY, time);
}

TweenHandle Tween::move(GameObject* object, const glm::vec3& to, float time) {
  return startOn(TweenKind::Move, object, to, kAll, time);
}

TweenHandle Tween::moveY(GameObject* object, float to, float time) {
  return startOn(TweenKind::Move, object, glm::vec3(0.f, to, 0.f), kY, time);
}

TweenHandle Tween::moveLocal(GameObject* object, const glm::vec3& to, float time) {
  return startOn(TweenKind::MoveLocal, object, to, kAll, time);
}

TweenHandle Tween::moveLocalY(GameObject* object, float to, float time) {
  return startOn(TweenKind::MoveLocal, object, glm::vec3(0.f, to, 0.f), kY, time);
}

TweenHandle Tween::value(float from, float to, float time) {
  // A null owner ties the animation to no object, so it does not end with one.
  return value(nullptr, from, to, time);
}

TweenHandle Tween::value(GameObject* owner, float from, float to, float time) {
  TweenSystem* s = systemOrWarn();
  return s ? s->startValue(owner, from, to, time) : TweenHandle{};
}

void Tween::cancel(GameObject* object) {
  // Does not warn, because without a system there is nothing to stop.
  if (TweenSystem* s = TweenSystem::current()) s->cancelObject(object);
}

bool Tween::isTweening(const GameObject* object) {
  TweenSystem* s = TweenSystem::current();
  return s && s->isTweening(object);
}

}  // namespace eng
