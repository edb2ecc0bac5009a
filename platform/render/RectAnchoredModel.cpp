/*
 * Carries a point of the rect from window pixels to the view's [-1, 1] range, then to an offset
 * along the camera's right and up axes at the chosen distance. The same view height also turns the
 * rect's pixel height into a world size for the scale. Everything is worked out afresh on each
 * call, so changes to the window, rect or camera are followed without any stored state.
 */
#include "platform/render/RectAnchoredModel.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void RectAnchoredModel::describe(TypeBuilder<RectAnchoredModel>& b) {
  b.field<&RectAnchoredModel::rect>("rect")
      .field<&RectAnchoredModel::viewCamera>("viewCamera")
      .field<&RectAnchoredModel::distance>("distance")
      .field<&RectAnchoredModel::rectPoint>("rectPoint")
      .field<&RectAnchoredModel::fitHeight>("fitHeight")
      .op<&RectAnchoredModel::place>("place");
}

void RectAnchoredModel::lateUpdate() { place(); }

void RectAnchoredModel::place() {
  const RectTransform* r = rect.get();
  const Camera* cam = viewCamera.get();
  const glm::vec2 screen(static_cast<float>(Input::screenWidth()),
                         static_cast<float>(Input::screenHeight()));
  // Without a rect, a camera or a window size the model keeps its last place; the size is also a
  // divisor below.
  if (!r || !cam || screen.x <= 0.f || screen.y <= 0.f) return;
  const PixelRect px = r->screenRect(screen);
  // The point in window pixels (y down), then in [-1, 1] across the view (y up).
  const glm::vec2 at(px.x + px.width * rectPoint.x, px.y + px.height * (1.f - rectPoint.y));
  // In a 1920 x 1080 window, pixel (480, 270) becomes (-0.5, 0.5).
  const glm::vec2 ndc(at.x / screen.x * 2.f - 1.f, 1.f - at.y / screen.y * 2.f);
  // Half the view's height at the model's distance, in world units.
  const float halfHeight = cam->orthographic
                               ? cam->orthographicSize
                               : distance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const float halfWidth = halfHeight * screen.x / screen.y;
  const Transform& ct = cam->transform();
  transform().setPosition(ct.position() + ct.forward() * distance +
                          ct.right() * (ndc.x * halfWidth) + ct.up() * (ndc.y * halfHeight));
  if (fitHeight <= 0.f) return;
  const float worldPerPixel = 2.f * halfHeight / screen.y;
  // With halfHeight 10 and a window 1000 pixels high, a pixel spans 0.02 units; a 300-pixel rect
  // is then 6 units high, and fitHeight 2 gives scale 3.
  const float scale = px.height * worldPerPixel / fitHeight;
  const Transform* parent = transform().parent();
  const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.f);
  // A zero parent scale cannot be divided out, so the local scale stays as it is, though the
  // position has already been set.
  if (parentScale.x == 0.f || parentScale.y == 0.f || parentScale.z == 0.f) return;
  transform().setLocalScale(glm::vec3(scale) / parentScale);
}

}  // namespace eng
