// NewBehaviourScript is a slow pulse on the signs and labels that call for attention.
#include "presentation/NewBehaviourScript.h"

#include "platform/tween/Tween.h"

namespace {
constexpr float kHalfPulse = 0.666f;
}  // namespace

void NewBehaviourScript::start() { grow(); }

void NewBehaviourScript::grow() {
  eng::Tween::scaleXY(gameObject(), 1.2f, kHalfPulse)
      .ease(eng::Ease::Linear)
      .onComplete(this, "shrink");
}

void NewBehaviourScript::shrink() {
  eng::Tween::scaleXY(gameObject(), 1.f, kHalfPulse)
      .ease(eng::Ease::Linear)
      .onComplete(this, "grow");
}

void NewBehaviourScript::describe(eng::TypeBuilder<NewBehaviourScript>& b) {
  // These names must match the strings given to onComplete.
  b.op<&NewBehaviourScript::grow>("grow").op<&NewBehaviourScript::shrink>("shrink");
}
