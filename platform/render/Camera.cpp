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
      .field<&Camera::hideCloserThan>("hideCloserThan")
      .field<&Camera::clearColor>("clearColor")
      .field<&Camera::orthographic>("orthographic")
      .field<&Camera::orthographicSize>("orthographicSize")
      .field<&Camera::cullingMask>("cullingMask")
      .field<&Camera::overInterface>("overInterface");
}

Camera::~Camera() {
  // The engine frees what is left at exit without calling onDisable; a camera left listed would
  // be read by the next engine made at the same address.
  if (registry_) registry_->remove(this);
}

void Camera::onEnable() {
  registry_ = &RenderRegistry::of(*gameObject()->engine());
  registry_->add(this);
}

void Camera::onDisable() {
  if (registry_) registry_->remove(this);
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
