#pragma once
// Keeps its object, a 3D model, where an interface rect appears through a camera (usually an
// over-interface one): each frame before drawing, the model's origin goes to `rectPoint` of the
// rect, `distance` units in front of the camera, and with `fitHeight` set the model is scaled so
// that the rect's height holds that many of its units. Menus use it to stand models in their
// panels whatever the window's shape.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class Camera;
class RectTransform;

class RectAnchoredModel : public Component {
 public:
  Ref<RectTransform> rect;
  Ref<Camera> viewCamera;
  float distance = 20.f;
  glm::vec2 rectPoint{0.5f, 0.f};  // fraction of the rect, from its bottom-left corner
  float fitHeight = 0.f;           // model units the rect's height holds; 0 keeps the scale

  // Places the model now (also done every frame).
  void place();

  void lateUpdate() override;

  static void describe(TypeBuilder<RectAnchoredModel>& b);
};

}  // namespace eng
