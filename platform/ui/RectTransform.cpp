/*
 * Turns anchors, pivots and transform scales into rects, from the canvas down to one object.
 * canvasLayout collects the ancestors up to the nearest enabled canvas, then lays them out from
 * the outermost inwards, each inside the content rect of the one above. Sizes stay unscaled on the
 * way while scale and offset accumulate beside them; toPixels applies both at the end and flips y.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/Canvas.h"

namespace eng {

PixelRect LayoutRect::toPixels(float pixelsPerUnit, float windowHeight) const {
  const glm::vec2 lo = canvasMin() * pixelsPerUnit;
  const glm::vec2 sz = canvasSize() * pixelsPerUnit;
  // Window y runs down, so the top edge is measured from the rect's upper side: a rect 200 pixels
  // tall whose bottom is at 100 in a 1920 pixel window starts at y = 1620.
  return {lo.x, windowHeight - (lo.y + sz.y), sz.x, sz.y};
}

LayoutRect RectTransform::layoutIn(const LayoutRect& parent) const {
  const Transform& t = transform();
  const glm::vec2 lo = parent.min + anchorMin * parent.size;
  const glm::vec2 hi = parent.min + anchorMax * parent.size;
  // With anchors 0 and 1 in a parent 1000 wide, a sizeDelta of -40 gives 960; a centred pivot then
  // lies at 500 and min becomes 20, a margin of 20 on both sides.
  const glm::vec2 size = (hi - lo) + sizeDelta;
  const glm::vec2 pivotAt =
      lo + (hi - lo) * pivot + anchoredPosition + glm::vec2(t.localPosition());
  const glm::vec2 s = glm::vec2(t.localScale());

  LayoutRect out;
  out.min = pivotAt - size * pivot;
  out.size = size;
  // Local space scales about the pivot: parentSpace = s * local + pivotAt * (1 - s).
  out.scale = parent.scale * s;
  // The pivot stays put under scaling: with s = 2, pivotAt = 100 and an unscaled parent, the
  // offset is -100, and 2 * 100 - 100 is 100 again.
  out.offset = parent.scale * (pivotAt * (1.0f - s)) + parent.offset;
  return out;
}

LayoutRect RectTransform::contentIn(const LayoutRect& own) const {
  if (contentMaxWidth <= 0.0f || own.size.x <= contentMaxWidth) return own;
  LayoutRect inner = own;
  // Half of the surplus goes to each side: 1600 wide with a limit of 1000 moves min.x by 300.
  inner.min.x += (own.size.x - contentMaxWidth) * 0.5f;
  inner.size.x = contentMaxWidth;
  return inner;
}

LayoutRect layoutOf(const GameObject& object, const LayoutRect& parent) {
  const RectTransform* rt = object.getComponent<RectTransform>();
  return rt ? rt->layoutIn(parent) : parent;
}

LayoutRect contentOf(const GameObject& object, const LayoutRect& own) {
  const RectTransform* rt = object.getComponent<RectTransform>();
  return rt ? rt->contentIn(own) : own;
}

namespace {
// The chain from the nearest canvas (exclusive) down to `object` (inclusive), and that canvas.
const Canvas* chainToCanvas(const GameObject* object, std::vector<const GameObject*>& chain) {
  for (const GameObject* o = object; o;) {
    // A disabled canvas counts as an ordinary object and the search goes on above it. If the
    // object itself holds the enabled canvas, the chain stays empty.
    if (const Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) return c;
    chain.push_back(o);
    Transform* p = o->transform().parent();
    o = p ? p->gameObject() : nullptr;
  }
  return nullptr;
}
}  // namespace

float RectTransform::pixelsPerUnit(glm::vec2 screenSize) const {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = chainToCanvas(gameObject(), chain);
  return canvas ? canvas->scaleFactor(screenSize) : 1.0f;
}

LayoutRect RectTransform::canvasLayout(glm::vec2 screenSize) const {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = chainToCanvas(gameObject(), chain);
  LayoutRect rect;
  rect.size = canvas ? canvas->canvasSize(screenSize) : screenSize;
  const GameObject* above = canvas ? canvas->gameObject() : nullptr;
  // The chain was gathered from the object upwards, so it is read in reverse to have each parent's
  // rect ready before its child's. The object's own content strip is not applied to the rect
  // returned.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    rect = layoutOf(**it, above ? contentOf(*above, rect) : rect);
    above = *it;
  }
  return rect;
}

PixelRect RectTransform::screenRect(glm::vec2 screenSize) const {
  return canvasLayout(screenSize).toPixels(pixelsPerUnit(screenSize), screenSize.y);
}

void RectTransform::describe(TypeBuilder<RectTransform>& b) {
  b.field<&RectTransform::anchorMin>("anchorMin")
      .field<&RectTransform::anchorMax>("anchorMax")
      .field<&RectTransform::pivot>("pivot")
      .field<&RectTransform::anchoredPosition>("anchoredPosition")
      .field<&RectTransform::sizeDelta>("sizeDelta")
      .field<&RectTransform::contentMaxWidth>("contentMaxWidth");
}

}  // namespace eng
