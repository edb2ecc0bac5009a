#pragma once
// The scene's camera component: what the renderer looks through. Its object's
// transform places it; +z of the object is the viewing direction. The world is drawn through
// one camera; a camera marked overInterface draws the layers of its cullingMask once more after
// the interface, on a cleared depth buffer and without fog or bend (3D models shown in a menu).
// Layers an enabled over-interface camera draws are left out of the world pass.
#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class RenderRegistry;

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.f;
  // World meshes lying wholly this close to the eye are not drawn (0: off), so that things the
  // camera passes do not fill the picture, and neither are meshes the eye is passing through
  // (inside their box or nearer to it than the near plane); meshes under the camera itself are
  // always drawn.
  float hideCloserThan = 0.f;
  Color clearColor{0.19f, 0.3f, 0.47f, 1.f};
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height when orthographic
  int cullingMask = -1;          // bit n set: objects on layer n are drawn (-1: every layer)
  bool overInterface = false;

  // True when objects on `layer` (0 to 31) are drawn through this camera.
  bool seesLayer(int layer) const {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer & 1u) != 0;
  }

  // Projection for a viewport of this width / height (left-handed, GL clip depth).
  glm::mat4 projection(float aspect) const;
  // World-to-view matrix from the object's world pose.
  glm::mat4 view() const;

  ~Camera() override;
  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Camera>& b);

 private:
  RenderRegistry* registry_ = nullptr;
};

}  // namespace eng
