/*
 * Blends linearly between two angles by the eased factor and writes the result to the camera;
 * without a camera a sample does nothing.
 */
#include "platform/tween/TweenFOV.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace eng {

void TweenFOV::describe(TypeBuilder<TweenFOV>& b) {
  b.field<&TweenFOV::from>("from").field<&TweenFOV::to>("to");
}

void TweenFOV::sample(float eased) {
  if (Camera* cam = gameObject()->getComponent<Camera>())
    cam->fieldOfView = from * (1.f - eased) + to * eased;
}

}  // namespace eng
