/*
 * Blends linearly between two points by the eased factor and sets the result as the world or local
 * position, replacing all three coordinates.
 */
#include "platform/tween/TweenPosition.h"

#include "platform/core/GameObject.h"

namespace eng {

void TweenPosition::describe(TypeBuilder<TweenPosition>& b) {
  b.field<&TweenPosition::from>("from")
      .field<&TweenPosition::to>("to")
      .field<&TweenPosition::worldSpace>("worldSpace");
}

void TweenPosition::sample(float eased) {
  glm::vec3 p = from * (1.f - eased) + to * eased;
  if (worldSpace)
    transform().setPosition(p);
  else
    transform().setLocalPosition(p);
}

}  // namespace eng
