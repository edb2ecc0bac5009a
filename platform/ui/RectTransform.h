#pragma once
// The layout of an interface object inside its parent's rect, in canvas units with y up.
// The anchors are fractions of the parent rect (0,0 bottom-left, 1,1 top-right); equal anchors
// pin a point, different ones stretch with the parent. The pivot is the point of the object's
// own rect (as a fraction of it) that sits at anchoredPosition from the anchors' reference
// point, and the point it scales about. sizeDelta is the size beyond the anchors' span (the
// plain size when the anchors meet).
//
// The object's Transform takes part so that position and scale tweens move interface objects
// too: its local (x, y) position adds to anchoredPosition and its local (x, y) scale scales the
// rect and everything below it about the pivot. Rotation is not used.
//
// contentMaxWidth keeps what lies inside a wide rect to a centred strip: the children are laid
// out in a strip that wide (in the rect's own units) in the middle of the rect when the rect is
// wider, so that a panel made for a portrait screen keeps its proportions on a landscape one
// while the rect itself (a backdrop that dims the whole screen) still spans the whole width.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/LayoutRect.h"

namespace eng {

struct PixelRect;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  float contentMaxWidth = 0.0f;  // 0: the children use the whole rect

  // This object's layout inside `parent` (the parent's own layout).
  LayoutRect layoutIn(const LayoutRect& parent) const;
  // The rect the children are laid out in, given this object's own layout.
  LayoutRect contentIn(const LayoutRect& own) const;
  // This object's rect in window pixels (top-left origin, y down) on a window of `screenSize`
  // pixels, laid out from the nearest canvas above it. Objects between without a RectTransform
  // pass their parent's rect on unchanged; the canvas's own object covers the whole canvas; with
  // no canvas above, the window is the canvas at one pixel per unit.
  PixelRect screenRect(glm::vec2 screenSize) const;
  // The same rect in canvas units of the nearest canvas above.
  LayoutRect canvasLayout(glm::vec2 screenSize) const;

  static void describe(TypeBuilder<RectTransform>& b);

 private:
  float pixelsPerUnit(glm::vec2 screenSize) const;
};

// The layout of `object` given its parent's layout: its RectTransform's, or the parent's when it
// has none.
LayoutRect layoutOf(const GameObject& object, const LayoutRect& parent);
// The rect the children of `object` are laid out in, given its own layout.
LayoutRect contentOf(const GameObject& object, const LayoutRect& own);

}  // namespace eng
