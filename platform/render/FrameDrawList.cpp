#include "platform/render/FrameDrawList.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace eng {

glm::mat4 makeView(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
  return glm::lookAtLH(eye, target, up);
}

glm::mat4 makePerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect > 0.0f ? aspect : 1.0f, nearPlane,
                               farPlane);
}

void FrameDrawList::clearItems() {
  meshes.clear();
  shadows.clear();
  ui.clear();
  overlay.active = false;
  overlay.meshes.clear();
  overlay.uiIndex = static_cast<size_t>(-1);
}

}  // namespace eng
