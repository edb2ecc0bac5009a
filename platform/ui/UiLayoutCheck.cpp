/*
 * Turns what the interface draws into a list of rectangles and reports, as lines of text, the ones
 * that collide, are cut off or spill out. collect() rebuilds the list through
 * UiSystem::forEachDrawn, add() appends to that list and so has to follow collect(), and
 * problems() only reads it. The list stays in draw order, and the searches for plates and pairs
 * depend on that. Each collect() also compares rects with the list before it to tell what is still
 * moving.
 */
#include "platform/ui/UiLayoutCheck.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {

bool empty(const PixelRect& r) { return r.width <= 0.0f || r.height <= 0.0f; }

// The smallest rect around both. An empty one is ignored, so a {0,0,0,0} start value does not pull
// the result to the window's corner. (10,10 20x20) with (40,0 10x10) gives (10,0 40x30).
PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width);
  const float y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// What a shape fills of its rect: a circle fits the smaller side.
PixelRect drawnRect(const UiRect& r) {
  if (r.shape != UiShape::Circle) return r.rect;
  // A circle in a 100x60 rect at (0,0) has d = 60 and is centred to (20,0 60x60).
  const float d = std::min(r.rect.width, r.rect.height);
  return {r.rect.x + (r.rect.width - d) * 0.5f, r.rect.y + (r.rect.height - d) * 0.5f, d, d};
}

// Slack widens `out` on each side; with 0, touching edges still count as inside.
bool inside(const PixelRect& in, const PixelRect& out, float slack) {
  return in.x >= out.x - slack && in.y >= out.y - slack &&
         in.x + in.width <= out.x + out.width + slack &&
         in.y + in.height <= out.y + out.height + slack;
}

// Strict: an object is not its own ancestor. Null on either side gives false, which covers
// elements added by name.
bool ancestorOf(const GameObject* a, const GameObject* b) {
  if (!a || !b) return false;
  for (const Transform* t = b->transform().parent(); t; t = t->parent())
    if (t->gameObject() == a) return true;
  return false;
}

// The nearest button or slider an object is part of (itself included), or null.
const GameObject* widgetOf(const GameObject& o) {
  for (const GameObject* g = &o; g;) {
    // A disabled button or slider is passed over, and the search goes on to an enabled one further
    // up.
    if (const Button* b = g->getComponent<Button>(); b && b->enabled()) return g;
    if (const Slider* s = g->getComponent<Slider>(); s && s->enabled()) return g;
    const Transform* p = g->transform().parent();
    g = p ? p->gameObject() : nullptr;
  }
  return nullptr;
}

bool drawsAnything(const GameObject& o) {
  const Image* i = o.getComponent<Image>();
  const Text* t = o.getComponent<Text>();
  return (i && i->enabled()) || (t && t->enabled());
}

// Whether every active object below `o` that draws is an image (no text): a picture of shapes.
bool onlyShapesBelow(const GameObject& o) {
  for (const Transform* c : o.transform().children()) {
    const GameObject& g = *c->gameObject();
    // An inactive child is skipped with its whole subtree, so a hidden text does not spoil a
    // picture.
    if (!g.activeInHierarchy()) continue;
    if (const Text* t = g.getComponent<Text>(); t && t->enabled()) return false;
    if (!onlyShapesBelow(g)) return false;
  }
  return true;
}

// The outermost ancestor of `o` that draws nothing itself and has nothing but shapes below it:
// the parts of such a picture (a hand drawn as palm, fingers and thumb) are one element.
const GameObject* pictureOf(const GameObject& o) {
  const GameObject* picture = nullptr;
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) {
    const GameObject& g = *t->gameObject();
    // Stopping at the first failure is enough for texts: one below this ancestor is below the
    // higher ones too. The canvas itself never becomes a picture.
    if (g.getComponent<Canvas>() || drawsAnything(g) || !onlyShapesBelow(g)) break;
    picture = &g;
  }
  return picture;
}

// Names from the nearest canvas above down to the object, such as "Canvas/Panel/Label"; without a
// canvas the path starts at the root.
std::string pathOf(const GameObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) {
    path = t->gameObject()->name() + "/" + path;
    if (t->gameObject()->getComponent<Canvas>()) break;
  }
  return path;
}

std::string describe(const PixelRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
  return buf;
}

}  // namespace

UiLayoutCheck::UiLayoutCheck(const Font& regular, const Font& bold)
    : regular_(regular), bold_(bold) {}

const UiLayoutCheck::Ink& UiLayoutCheck::glyphInk(const Font& font, uint32_t codepoint) const {
  // The entry goes in first and is filled only when new, so a glyph is rasterized once per font.
  // Map entries do not move, which keeps the returned reference valid as others are added.
  auto [it, added] = inks_.try_emplace({&font, codepoint}, Ink{0, 0, 0, 0});
  if (added) {
    const GlyphBitmap g = font.rasterize(codepoint, 100.0f);
    it->second = Ink{static_cast<float>(g.left), static_cast<float>(g.top),
                     static_cast<float>(g.width), static_cast<float>(g.height)};
  }
  return it->second;
}

PixelRect UiLayoutCheck::inkOf(const UiText& text) const {
  const Font& font = text.bold ? bold_ : regular_;
  std::vector<PlacedGlyph> glyphs;
  TextLayout::layout(font, text, &glyphs);
  // Glyphs are measured at 100 pixels and scaled: at font size 40, k is 0.4 and ink 50 wide
  // becomes 20. Sizes below 1 count as 1.
  const float k = std::max(text.fontSize, 1.0f) / 100.0f;
  PixelRect ink{0, 0, 0, 0};
  for (const PlacedGlyph& g : glyphs) {
    const Ink& i = glyphInk(font, g.codepoint);
    if (i.width <= 0.0f || i.height <= 0.0f) continue;
    ink = unite(ink, {g.pen.x + i.left * k, g.pen.y + i.top * k, i.width * k, i.height * k});
  }
  return ink;
}

void UiLayoutCheck::collect(UiSystem& ui) {
  std::map<const GameObject*, const Element*> last;
  std::vector<Element> before;
  // The old list must outlive this function's work, as `last` points into it.
  before.swap(elements_);
  for (const Element& e : before)
    if (e.object) last[e.object] = &e;
  screen_ = ui.screenSize();
  const GameObject* current = nullptr;
  int layer = 0;
  ui.forEachDrawn([&](const GameObject& drawn, const UiItem& item) {
    const GameObject* picture = std::get_if<UiRect>(&item) ? pictureOf(drawn) : nullptr;
    const GameObject& o = picture ? *picture : drawn;
    PixelRect r{0, 0, 0, 0};
    bool image = false;
    if (const UiRect* shape = std::get_if<UiRect>(&item)) {
      r = drawnRect(*shape);
      image = true;
      // A backdrop over the whole window: a panel meant to cover what lies below.
      if (r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= screen_.x - 0.5f &&
          r.y + r.height >= screen_.y - 0.5f) {
        // The backdrop becomes no element; it only raises the layer of what is drawn after it.
        // With one dialog open, the screen beneath has layer 0 and the dialog's parts 1.
        ++layer;
        return;
      }
    } else {
      r = inkOf(std::get<UiText>(item));
    }
    if (empty(r)) return;
    // Items of one object or picture that follow each other are merged into one element. It keeps
    // the image flag of the first, so an image with its own text stays an image.
    if (&o == current && !elements_.empty()) {
      elements_.back().rect = unite(elements_.back().rect, r);
      return;
    }
    current = &o;
    elements_.push_back(Element{&o, pathOf(o), r, layer, image, widgetOf(drawn)});
  });
  for (Element& e : elements_) {
    const auto was = last.find(e.object);
    const PixelRect& r = e.rect;
    if (was != last.end()) {
      const PixelRect& p = was->second->rect;
      if (p.x == r.x && p.y == r.y && p.width == r.width && p.height == r.height)
        e.still = was->second->still + 1;
    }
    // A new element starts at 0 and needs two more collects with exactly the same rect to settle.
    // The first collect() has nothing to compare with and marks nothing as moving; the second can
    // reach only 1, so elements are judged again from the third.
    e.moving = e.object && collects_ > 0 && e.still < kSettled;
  }
  ++collects_;
}

// Without an object it gets no exemption in placedOn() and is checked by its rect alone. A layer
// above the backdrops counted would become the top one in problems() and hide the rest.
void UiLayoutCheck::add(const std::string& name, const PixelRect& rect, int layer) {
  elements_.push_back(Element{nullptr, name, rect, layer, false, nullptr});
}

// The order of arguments matters for the last rule: only a later element may lie on an earlier
// image. problems() therefore passes the lower index first.
bool UiLayoutCheck::placedOn(const Element& below, const Element& above) const {
  if (ancestorOf(below.object, above.object) || ancestorOf(above.object, below.object)) return true;
  if (below.widget && below.widget == above.widget) return true;
  // Lying wholly on an image drawn before it beside it or beside one of its ancestors (a gauge's
  // dial and its hand, a plate under a group of labels).
  const Transform* plateParent = below.object ? below.object->transform().parent() : nullptr;
  return below.image && plateParent && above.object &&
         ancestorOf(plateParent->gameObject(), above.object) &&
         inside(above.rect, below.rect, 1.0f);
}

std::vector<std::string> UiLayoutCheck::problems(float gap) const {
  std::vector<std::string> out;
  // What lies under the last backdrop is covered: only what is over it is read.
  int top = 0;
  // kOverAll is -1 and so never raises the top layer.
  for (const Element& e : elements_) top = std::max(top, e.layer);
  auto shown = [&](const Element& e) {
    const PixelRect& r = e.rect;
    return (e.layer == top || e.layer == kOverAll) && r.x < screen_.x && r.y < screen_.y &&
           r.x + r.width > 0 && r.y + r.height > 0;
  };
  for (const Element& e : elements_) {
    if (!shown(e) || e.moving) continue;
    if (e.rect.x < -1 || e.rect.y < -1 || e.rect.x + e.rect.width > screen_.x + 1 ||
        e.rect.y + e.rect.height > screen_.y + 1)
      out.push_back(e.name + " " + describe(e.rect) + " is cut by the window's edge");
  }
  // A text keeps to the nearest image it lies on among its ancestors (a label in its button).
  for (size_t j = 0; j < elements_.size(); ++j) {
    const Element& t = elements_[j];
    // A text merged into its own object's image counts as an image and is not checked here.
    if (t.image || !t.object || !shown(t) || t.moving) continue;
    // Counts down from j - 1 to 0, so the first match is the ancestor's image drawn last before
    // the text.
    for (size_t i = j; i-- > 0;) {
      const Element& plate = elements_[i];
      if (!plate.image || !ancestorOf(plate.object, t.object)) continue;
      // A moving plate ends the search; the text is not measured against one further out instead.
      if (plate.moving) break;
      // Wholly beside it, it is a caption of it (a switch's name above the switch).
      const bool beside =
          t.rect.x >= plate.rect.x + plate.rect.width || plate.rect.x >= t.rect.x + t.rect.width ||
          t.rect.y >= plate.rect.y + plate.rect.height || plate.rect.y >= t.rect.y + t.rect.height;
      if (!beside && !inside(t.rect, plate.rect, 0.0f))
        out.push_back(t.name + " " + describe(t.rect) + " spills out of " + plate.name + " " +
                      describe(plate.rect));
      break;
    }
  }
  for (size_t i = 0; i < elements_.size(); ++i) {
    const Element& a = elements_[i];
    if (!shown(a) || a.moving) continue;
    for (size_t j = i + 1; j < elements_.size(); ++j) {
      const Element& b = elements_[j];
      if (!shown(b) || b.moving) continue;
      if (placedOn(a, b)) continue;
      // Half the gap is added to each side. With gap 2, an edge at 100 and a neighbour at 102 are
      // apart (101 <= 101), while one at 101.5 is reported.
      const float h = gap * 0.5f;
      const bool apart = a.rect.x + a.rect.width + h <= b.rect.x - h ||
                         b.rect.x + b.rect.width + h <= a.rect.x - h ||
                         a.rect.y + a.rect.height + h <= b.rect.y - h ||
                         b.rect.y + b.rect.height + h <= a.rect.y - h;
      if (!apart)
        out.push_back(a.name + " " + describe(a.rect) + " overlaps " + b.name + " " +
                      describe(b.rect));
    }
  }
  return out;
}

}  // namespace eng
