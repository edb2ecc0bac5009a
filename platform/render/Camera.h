#pragma once
// The scene's camera component: what the renderer looks through. Its object's
// transform places it; +z of the object is the viewing direction.
#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.f;
  Color clearColor{0.19f, 0.3f, 0.47f, 1.f};
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height when orthographic

  // Projection for a viewport of this width / height (left-handed, GL clip depth).
  glm::mat4 projection(float aspect) const;
  // World-to-view matrix from the object's world pose.
  glm::mat4 view() const;

  static void describe(TypeBuilder<Camera>& b);
};

}  // namespace eng
