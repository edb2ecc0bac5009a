/*
 * Lays out the active canvases in draw order and serves both drawing and pointer input from that
 * one walk. hitTest(), buildDrawItems() and forEachDrawn() are visitors of walk(), so a press
 * lands on the last target in the same order the renderer paints. Layout depends on screen_, which
 * screenResized() sets. A touch runs through pointerDown(), pointerMove() and pointerUp(), with
 * either pressed_ or dragged_ remembering the widget that took it, never both.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiColor.h"

namespace eng {

namespace {

// The right and bottom edges are outside, so of two rects that share an edge only one contains a
// point on it.
bool contains(const PixelRect& r, glm::vec2 p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// Relies on Alignment counting its places row by row, three to a row: 5 gives 5 % 3 = 2, Right,
// here and 5 / 3 = 1, Middle, in vAlignOf().
HAlign hAlignOf(Text::Alignment a) {
  switch (static_cast<int>(a) % 3) {
    case 0:
      return HAlign::Left;
    case 1:
      return HAlign::Center;
    default:
      return HAlign::Right;
  }
}

VAlign vAlignOf(Text::Alignment a) {
  switch (static_cast<int>(a) / 3) {
    case 0:
      return VAlign::Top;
    case 1:
      return VAlign::Middle;
    default:
      return VAlign::Bottom;
  }
}

}  // namespace

namespace {
UiSystem* g_current = nullptr;
const PerEngine g_currentKept{g_current};
}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  canvases_.reserve(8);
  g_current = this;
}

UiSystem::~UiSystem() {
  // A newer system may have taken over already; destroying the older one must not clear it.
  if (g_current == this) g_current = nullptr;
}

UiSystem* UiSystem::current() { return g_current; }

// A label or icon lying on the button as its child does not block it, since the hit reports the
// enclosing widget. An object without a RectTransform is never reachable.
bool UiSystem::reachable(const GameObject& object) {
  const RectTransform* rt = object.getComponent<RectTransform>();
  if (!rt) return false;
  const PixelRect r = rt->screenRect(screen_);
  const Hit hit = hitTest({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  return (hit.button && hit.button->gameObject() == &object) ||
         (hit.slider && hit.slider->gameObject() == &object);
}

template <class Visit>
void UiSystem::walk(Visit&& visit) {
  // The list is a member so that its storage is reused from walk to walk. A visitor must therefore
  // not start another walk: it would clear the list this one is looping over.
  canvases_.clear();
  Canvas::topLevel(&engine_, canvases_);
  // By sorting order, ties in registration order: an insertion sort of the few canvases, as
  // std::stable_sort takes a buffer from the heap on every call (walks run every frame).
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    // Strictly greater, so canvases of equal order never pass each other.
    for (; j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder; --j)
      canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
  for (Canvas* canvas : canvases_) {
    const float ppu = canvas->scaleFactor(screen_);
    LayoutRect root;
    root.size = canvas->canvasSize(screen_);
    walkTree(*canvas->gameObject(), root, ppu, Enclosing{}, visit);
  }
}

template <class Visit>
void UiSystem::walkTree(GameObject& object, const LayoutRect& rect, float pixelsPerUnit,
                        Enclosing enclosing, Visit& visit) {
  // `enclosing` is a copy, so a widget found here holds for this object and its subtree but not
  // for its siblings. Each kind replaces the other, leaving at most one set; with both on one
  // object the slider wins.
  if (Button* own = object.getComponent<Button>(); own && own->enabled())
    enclosing = {own, nullptr};
  if (Slider* own = object.getComponent<Slider>(); own && own->enabled())
    enclosing = {nullptr, own};
  visit(object, rect, pixelsPerUnit, enclosing);
  const LayoutRect inner = contentOf(object, rect);
  for (Transform* child : object.transform().children()) {
    GameObject& c = *child->gameObject();
    // An inactive object takes its whole subtree out of layout, drawing and hit tests.
    if (!c.activeInHierarchy()) continue;
    walkTree(c, layoutOf(c, inner), pixelsPerUnit, enclosing, visit);
  }
}

UiSystem::Hit UiSystem::hitTest(glm::vec2 p) {
  Hit hit;
  const float height = screen_.y;
  walk([&](GameObject& o, const LayoutRect& rect, float ppu, Enclosing enclosing) {
    const PixelRect px = rect.toPixels(ppu, height);
    bool target = false;
    if (const Image* img = o.getComponent<Image>(); img && img->enabled() && img->raycastTarget)
      target = img->covers(px, p);
    if (!target)
      if (const Text* t = o.getComponent<Text>(); t && t->enabled() && t->raycastTarget)
        target = contains(px, p);
    // An enabled button or slider is hit anywhere in its own rect, even where its image does not
    // cover the point or it has no image at all.
    const bool ownWidget = (enclosing.button && enclosing.button->gameObject() == &o) ||
                           (enclosing.slider && enclosing.slider->gameObject() == &o);
    if (!target && ownWidget) target = contains(px, p);
    // Later objects lie on top, so each hit replaces the one before and the walk has to run to its
    // end.
    if (target) hit = Hit{&o, enclosing.button, enclosing.slider};
  });
  return hit;
}

void UiSystem::buildDrawItems(std::vector<UiItem>& out, size_t* overlayAt,
                              std::vector<std::vector<TextSpan>>* spareSpans) {
  const float height = screen_.y;
  // `out` may already hold items; the overlay position is counted from here.
  const size_t first = out.size();
  bool overlaySeen = false;
  const GameObject* ring = FocusScope::shownFocus();
  const FocusScope* scope = ring ? FocusScope::top() : nullptr;
  walk([&](GameObject& o, const LayoutRect& rect, float ppu, Enclosing) {
    if (overlayAt && !overlaySeen)
      if (const Camera* cam = o.getComponent<Camera>();
          cam && cam->overInterface && cam->enabled()) {
        // Noted before this object adds its own items, so those count as after the camera.
        overlaySeen = true;
        *overlayAt = out.size() - first;
      }
    const PixelRect px = rect.toPixels(ppu, height);
    // Absolute, as a mirrored object has a negative scale but still needs positive sizes.
    const float unitScale = std::abs(rect.scale.y) * ppu;
    if (&o == ring && scope) {
      // The focus ring: a shape of the object's own kind, larger by the ring width, beneath it.
      const float w = std::max(scope->ringWidth, 0.0f) * unitScale;
      UiRect item;
      // Grows by w on every side: (10,10 100x40) with w = 4 becomes (6,6 108x48).
      item.rect = {px.x - w, px.y - w, px.width + 2 * w, px.height + 2 * w};
      item.color = toVec4(scope->focusColor);
      const Image* img = o.getComponent<Image>();
      // Around an image the ring shows as its edge; an object without one (a slider's frame)
      // gets a faint plate instead, so that what lies on it stays readable.
      if (!img || !img->enabled()) item.color.a *= 0.3f;
      item.shape =
          img && img->shape == Image::Shape::Circle ? UiShape::Circle : UiShape::RoundedRect;
      // The radius grows by w too, which keeps the ring's curve parallel to the image's: 12 pixels
      // with a ring of 4 gives 16.
      item.cornerRadius =
          (img ? std::max(img->cornerRadius, 0.0f) * std::abs(rect.scale.x) * ppu : 0.0f) + w;
      out.emplace_back(std::move(item));
    }
    if (UiRect item; imageItem(o, px, std::abs(rect.scale.x) * ppu, item))
      out.emplace_back(std::move(item));
    if (UiText item; textItem(o, px, unitScale, item, spareSpans))
      out.emplace_back(std::move(item));
  });
}

// `out` may be filled even when this returns false, so callers use it only on true. An image that
// would show nothing (transparent, no fill, no size) yields no item; hitTest() does not go through
// this check.
bool UiSystem::imageItem(const GameObject& o, const PixelRect& px, float unitScaleX, UiRect& out) {
  const Image* img = o.getComponent<Image>();
  if (!img || !img->enabled()) return false;
  const Button* b = o.getComponent<Button>();
  const glm::vec4 tint = b && b->enabled() ? b->tint() : glm::vec4(1.0f);
  out = img->drawItem(px, unitScaleX, tint);
  return out.color.a > 0.0f && out.fillAmount > 0.0f && out.rect.width > 0.0f &&
         out.rect.height > 0.0f;
}

bool UiSystem::textItem(const GameObject& o, const PixelRect& px, float unitScale, UiText& out,
                        std::vector<std::vector<TextSpan>>* spareSpans) {
  const Text* t = o.getComponent<Text>();
  if (!t || !t->enabled()) return false;
  const std::vector<TextSpan>& spans = t->spans();
  if (spans.empty()) return false;
  if (spareSpans && !spareSpans->empty()) {
    // Copying over last frame's strings reuses their storage.
    out.spans = std::move(spareSpans->back());
    // Each spare list goes to one text; once they run out, the remaining texts allocate their own.
    spareSpans->pop_back();
  }
  out.spans.assign(spans.begin(), spans.end());
  // A size of 40 under a scale of 0.5 and 2 pixels per unit comes out as 40 pixels.
  out.fontSize = t->fontSize * unitScale;
  out.rect = px;
  out.hAlign = hAlignOf(t->alignment);
  out.vAlign = vAlignOf(t->alignment);
  out.bold = t->bold;
  out.wrap = t->wrap;
  out.shadowColor = toVec4(t->shadowColor);
  return true;
}

// The items are temporaries, so a visitor has to copy what it wants to keep beyond the call.
void UiSystem::forEachDrawn(const std::function<void(const GameObject&, const UiItem&)>& visit) {
  const float height = screen_.y;
  walk([&](GameObject& o, const LayoutRect& rect, float ppu, Enclosing) {
    const PixelRect px = rect.toPixels(ppu, height);
    if (UiRect item; imageItem(o, px, std::abs(rect.scale.x) * ppu, item)) visit(o, UiItem(item));
    if (UiText item; textItem(o, px, std::abs(rect.scale.y) * ppu, item, nullptr))
      visit(o, UiItem(std::move(item)));
  });
}

Button* UiSystem::pressedButton() const { return pressed_.get(); }

bool UiSystem::pointerDown(glm::vec2 p) {
  FocusScope::pointerUsed();
  // A press or drag left over from a touch that never ended is let go first, so no widget stays
  // held.
  if (Button* old = pressed_.get()) old->pressed_ = old->over_ = false;
  pressed_.reset();
  if (Slider* old = dragged_.get()) old->dragging_ = false;
  dragged_.reset();
  const Hit hit = hitTest(p);
  if (hit.slider) {
    // A slider that is not interactable still takes the press, as a button does.
    if (hit.slider->interactable) {
      dragged_ = hit.slider;
      hit.slider->dragging_ = true;
      // The value jumps to the pressed position at once, before any move.
      drag(*hit.slider, p);
    }
    return true;
  }
  // A raycast target that belongs to no widget also ends up here: it hides a button beneath it,
  // yet the press is not taken.
  if (!hit.button) return false;
  // A button that is not interactable still takes the press, so it never becomes a swipe.
  if (hit.button->interactable) {
    pressed_ = hit.button;
    hit.button->pressed_ = hit.button->over_ = true;
  }
  return true;
}

// Only the horizontal position counts. Without a RectTransform the value stays as it is.
void UiSystem::drag(Slider& slider, glm::vec2 p) {
  const RectTransform* rt = slider.gameObject()->getComponent<RectTransform>();
  if (!rt) return;
  slider.setValue(slider.valueAt(rt->screenRect(screen_), p.x));
}

void UiSystem::pointerMove(glm::vec2 p) {
  if (Slider* s = dragged_.get()) {
    // Hidden or disabled while held (onDisable let go): the drag ends there.
    if (s->dragging_ && s->interactable && s->isActiveAndEnabled()) drag(*s, p);
    return;
  }
  // Sliding off the button clears only over_; the press stays, and coming back sets over_ again.
  // The full hit test means something covering the button counts as being off it.
  if (Button* b = pressed_.get(); b && b->pressed_) b->over_ = hitTest(p).button == b;
}

void UiSystem::pointerUp(glm::vec2 p) {
  if (Slider* s = dragged_.get()) {
    dragged_.reset();
    if (s->dragging_ && s->interactable && s->isActiveAndEnabled()) drag(*s, p);
    s->dragging_ = false;
    return;
  }
  Button* b = pressed_.get();
  pressed_.reset();
  if (!b) return;
  // Hidden or disabled while held (onDisable cleared the press): the touch ends without a click.
  const bool held = b->pressed_;
  b->pressed_ = b->over_ = false;
  // The click comes last, when the press is already cleared and nothing here uses the button
  // afterwards. Releasing away from the button, or over something covering it, gives no click.
  if (held && b->interactable && b->isActiveAndEnabled() && hitTest(p).button == b) b->click();
}

void UiSystem::screenResized(int width, int height) {
  // Nothing is laid out here; the next walk uses the new size.
  screen_ = glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

}  // namespace eng
