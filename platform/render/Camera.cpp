#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/FrameDrawList.h"
#include "platform/render/RenderRegistry.h"

namespace eng {

void Camera::describe(TypeBuilder<Camera>& b) {
  b.field<&Camera::fieldOfView>("fieldOfView")
      .field<&Camera::nearClip>("nearClip")
      .field<&Camera::farClip>("farClip")
      .field<&Camera::clearColor>("clearColor")
      .field<&Camera::orthographic>("orthographic")
      .field<&Camera::orthographicSize>("orthographicSize")
      .field<&Camera::cullingMask>("cullingMask")
      .field<&Camera::overInterface>("overInterface");
}

void Camera::onEnable() { RenderRegistry::of(*gameObject()->engine()).add(this); }

void Camera::onDisable() {
  if (RenderRegistry* r = RenderRegistry::find(*gameObject()->engine())) r->remove(this);
}

glm::mat4 Camera::projection(float aspect) const {
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return makePerspective(fieldOfView, aspect, nearClip, farClip);
}

glm::mat4 Camera::view() const {
  const Transform& t = transform();
  glm::vec3 eye = t.position();
  return makeView(eye, eye + t.forward(), t.up());
}

}  // namespace eng
