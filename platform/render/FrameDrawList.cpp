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
  // Only last frame's lists are kept (what it did not take back goes now). Last first, so
  // that the next frame's first text takes back the first list: a steady frame lays out the
  // same texts in the same order, each then fitting its old storage.
  spareSpans.clear();
  for (auto item = ui.rbegin(); item != ui.rend(); ++item)
    if (auto* text = std::get_if<UiText>(&*item)) spareSpans.push_back(std::move(text->spans));
  ui.clear();
  overlay.active = false;
  overlay.meshes.clear();
  overlay.uiIndex = static_cast<size_t>(-1);
}

}  // namespace eng
