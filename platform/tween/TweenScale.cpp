/*
 * Blends linearly between two scales by the eased factor and writes the result as the local scale.
 */
#include "platform/tween/TweenScale.h"

#include "platform/core/GameObject.h"

namespace eng {

void TweenScale::describe(TypeBuilder<TweenScale>& b) {
  b.field<&TweenScale::from>("from").field<&TweenScale::to>("to");
}

void TweenScale::sample(float eased) {
  transform().setLocalScale(from * (1.f - eased) + to * eased);
}

}  // namespace eng
