// Interface layout, canvas scaling, fills and text items: what the renderer is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using eng::GameObject;
using eng::PixelRect;
using testing_support::TestWorld;

// Builds canvases, rects, images and texts in code and compares the resulting pixel rects and draw
// items with numbers worked out by hand. A Layout carries the five placement fields, addRect
// copies them onto a new RectTransform, and the result is read through screenRect for a given
// window size or through buildDrawItems, which takes the size from the TestWorld. Layouts are in
// canvas units with y up, while results are in window pixels with y down. The scale factor and
// Image tests need no world and call the component directly.
struct Layout {
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
};

// Overwrites all five layout fields, so an expected rect depends on the Layout passed in and not
// on the component's defaults. A null parent makes a root object, which is how the test without a
// canvas gets its loose rect.
GameObject* addRect(TestWorld& w, const char* name, GameObject* parent, const Layout& l) {
  GameObject* o = w.engine().createObject(name, parent);
  auto* rt = o->addComponent<eng::RectTransform>();
  rt->anchorMin = l.anchorMin;
  rt->anchorMax = l.anchorMax;
  rt->pivot = l.pivot;
  rt->anchoredPosition = l.position;
  rt->sizeDelta = l.size;
  return o;
}

// The canvas keeps its default reference size and match, and the expected numbers below rest on
// them: 1080 x 1920 with Expand.
GameObject* addCanvas(TestWorld& w, const char* name = "UI") {
  GameObject* o = w.engine().createObject(name);
  o->addComponent<eng::Canvas>();
  return o;
}

// The tolerance of a thousandth of a pixel absorbs float rounding from scale factors such as
// 0.5625. The checks are not fatal, so one wrong edge does not hide the others.
void expectRect(const PixelRect& got, const PixelRect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// Drops text items and keeps the draw order of the rest. The rects are copies, so they stay valid
// when the item list is cleared.
std::vector<eng::UiRect> rectsOf(const std::vector<eng::UiItem>& items) {
  std::vector<eng::UiRect> out;
  for (const eng::UiItem& i : items)
    if (auto* r = std::get_if<eng::UiRect>(&i)) out.push_back(*r);
  return out;
}

TEST(Canvas, ScaleFactorMatchesWidthOrHeight) {
  struct Case {
    glm::vec2 screen;
    eng::Canvas::Match match;
    float factor;
  };
  using M = eng::Canvas::Match;
  // Expand takes the smaller of the two ratios. At 1920 x 1080 they are 1.78 for the width and
  // 0.5625 for the height, so it gives 0.5625; at 1080 x 2400 they are 1 and 1.25, so it gives 1.
  const Case cases[] = {
      {{1080, 1920}, M::Expand, 1.0f},
      {{540, 960}, M::Expand, 0.5f},
      // Landscape: Expand matches the height, so the whole reference height stays on screen.
      {{1920, 1080}, M::Expand, 1080.0f / 1920.0f},
      {{1920, 1080}, M::Width, 1920.0f / 1080.0f},
      {{1920, 1080}, M::Height, 1080.0f / 1920.0f},
      // A taller phone: Expand matches the width.
      {{1080, 2400}, M::Expand, 1.0f},
      {{1080, 2400}, M::Height, 2400.0f / 1920.0f},
  };
  // A bare component with no object or world is enough, because the factor comes from its own
  // fields and the screen size passed in.
  eng::Canvas canvas;
  for (const Case& c : cases) {
    canvas.match = c.match;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(c.screen), c.factor)
        << c.screen.x << "x" << c.screen.y << " match " << static_cast<int>(c.match);
  }
}

TEST(RectTransform, AnchorsPivotAndCanvasScaling) {
  // Each case: a rect placed directly under the canvas, its window rect on a 540 x 960 window
  // (half the 1080 x 1920 reference) and on a landscape 1920 x 1080 one (height matched).
  struct Case {
    const char* what;
    Layout layout;
    PixelRect portrait;
    PixelRect landscape;
  };
  const float k = 1080.0f / 1920.0f;  // landscape pixels per unit
  // At 0.5625 pixels per unit the landscape window is about 3413 units wide, far more than the
  // 1080 of the reference, while its height stays 1920 units.
  const float landscapeWidthUnits = 1920.0f / k;
  // Size adds to the span between the anchors. In the stretched case 1080 - 100 = 980 units become
  // 490 pixels at half scale, starting 50 units or 25 pixels in. Positions count upwards, so -30
  // in the top-left case moves the rect 30 units down, to pixel 15.
  const Case cases[] = {
      {"stretched with a 50-unit margin",
       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}},
       {25, 25, 490, 910},
       {50 * k, 50 * k, (landscapeWidthUnits - 100) * k, 1820 * k}},
      {"top-left corner, pivot top-left",
       {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}},
       {10, 15, 100, 50},
       {20 * k, 30 * k, 200 * k, 100 * k}},
      {"centred",
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
       {220, 455, 100, 50},
       {960 - 100 * k, 540 - 50 * k, 200 * k, 100 * k}},
      {"bottom-right, pivot bottom-right",
       {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}},
       {540 - 55, 960 - 55, 50, 50},
       {1920 - 110 * k, 1080 - 110 * k, 100 * k, 100 * k}},
      {"stretched across the top, 150 high",
       {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}},
       {0, 0, 540, 75},
       {0, 0, 1920, 150 * k}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w("ui_layout");
    GameObject* canvas = addCanvas(w);
    auto* rt = addRect(w, "R", canvas, c.layout)->getComponent<eng::RectTransform>();
    // The same rect is asked for two window sizes in a row with no frame between, so the layout
    // has to follow the size given in the call.
    expectRect(rt->screenRect({540, 960}), c.portrait);
    expectRect(rt->screenRect({1920, 1080}), c.landscape);
  }
}

TEST(RectTransform, NestedRectsAndTransformScale) {
  TestWorld w("ui_nested");
  // buildDrawItems takes no size, so the world's screen must match the 540 x 960 passed to
  // screenRect, or the two sets of rects would differ.
  w.setScreenSize(540, 960);
  GameObject* canvas = addCanvas(w);
  // A panel 600 x 400 centred, a child stretched inside it with a 20-unit margin, and a
  // 100 x 100 badge pinned to the panel's top-right corner.
  GameObject* panel =
      addRect(w, "Panel", canvas, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 400}});
  GameObject* inner = addRect(w, "Inner", panel, {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}});
  GameObject* badge = addRect(w, "Badge", panel, {{1, 1}, {1, 1}, {.5f, .5f}, {0, 0}, {100, 100}});
  for (GameObject* o : {panel, inner, badge}) o->addComponent<eng::Image>();
  auto rect = [&](GameObject* o) {
    return o->getComponent<eng::RectTransform>()->screenRect({540, 960});
  };

  // Panel: canvas x 240..840, y 760..1160 -> pixels (120, 380, 300, 200).
  expectRect(rect(panel), {120, 380, 300, 200});
  // The 40 units taken off the size are 20 pixels, 10 on either side of the panel: 120 + 10 = 130
  // and 300 - 20 = 280.
  expectRect(rect(inner), {130, 390, 280, 180});
  // The badge is centred on the panel's top-right corner at pixel (420, 380), so its 50 pixel
  // square starts 25 to the left and above.
  expectRect(rect(badge), {395, 355, 50, 50});

  // The system's draw items use the same layout.
  std::vector<eng::UiItem> items;
  w.ui().buildDrawItems(items);
  std::vector<eng::UiRect> rects = rectsOf(items);
  ASSERT_EQ(rects.size(), 3u);
  // A parent comes before its children, and siblings follow in the order they were created.
  expectRect(rects[0].rect, rect(panel));
  expectRect(rects[1].rect, rect(inner));
  expectRect(rects[2].rect, rect(badge));

  // Scaling the panel's transform by 2 scales it and its children about the panel's pivot
  // (its centre, pixel (270, 480)); a position offset moves everything.
  panel->transform().setLocalScale({2, 2, 1});
  // The offset is in canvas units: 20 units are 10 pixels, which moves the panel's centre from 270
  // to 280. Doubled to 600 pixels wide, the panel then starts at 280 - 300 = -20; a rect may lie
  // partly outside the window.
  panel->transform().setLocalPosition({20, 0, 0});
  expectRect(rect(panel), {-20, 280, 600, 400});
  expectRect(rect(inner), {0, 300, 560, 360});
  expectRect(rect(badge), {530, 230, 100, 100});
}

TEST(RectTransform, WithoutCanvasTheWindowIsTheCanvas) {
  TestWorld w("ui_no_canvas");
  GameObject* o = addRect(w, "Loose", nullptr, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}});
  // One unit is one pixel here. The bottom edge is 20 above the window's bottom and the rect is 40
  // high, so its top is at 200 - 20 - 40 = 140.
  expectRect(o->getComponent<eng::RectTransform>()->screenRect({100, 200}), {10, 140, 30, 40});
}

TEST(Image, FillAmountIsClamped) {
  struct Case {
    float set, stored;
  };
  // NaN needs its own case because comparisons with it are false, so a clamp made of plain
  // comparisons can let it through. It has to be stored as 0.
  const Case cases[] = {{-0.5f, 0}, {0, 0},    {0.25f, 0.25f},
                        {1, 1},     {1.7f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  eng::Image img;
  for (const Case& c : cases) {
    img.setFillAmount(c.set);
    EXPECT_EQ(img.fillAmount, c.stored) << c.set;
  }
  // Writing the field directly bypasses setFillAmount, so the range is applied again when the fill
  // is read for drawing.
  img.fillAmount = 3;  // authored out of range: drawn as full
  EXPECT_EQ(img.clampedFill(), 1);
}

TEST(Image, FillDrawItems) {
  const PixelRect r{100, 50, 200, 40};
  struct Case {
    const char* what;
    eng::Image::Shape shape;
    eng::Image::FillMethod method;
    eng::Image::FillOrigin origin;
    float fill;
    PixelRect rect;
    float drawnFill;
    eng::FillMethod drawnMethod;
  };
  using S = eng::Image::Shape;
  using F = eng::Image::FillMethod;
  using O = eng::Image::FillOrigin;
  // A horizontal fill on a Rect or RoundedRect is drawn by narrowing the rect: 0.25 of 200 is 50
  // wide, starting at 100 from the left or at 100 + 200 - 50 = 250 from the right, with the drawn
  // fill at 1. Circles and radial fills keep the full rect and pass the fraction on instead.
  const Case cases[] = {
      {"left",
       S::Rect,
       F::Horizontal,
       O::Left,
       0.25f,
       {100, 50, 50, 40},
       1,
       eng::FillMethod::Horizontal},
      {"right",
       S::RoundedRect,
       F::Horizontal,
       O::Right,
       0.25f,
       {250, 50, 50, 40},
       1,
       eng::FillMethod::Horizontal},
      {"empty",
       S::Rect,
       F::Horizontal,
       O::Left,
       0,
       {100, 50, 0, 40},
       0,
       eng::FillMethod::Horizontal},
      {"circle cut", S::Circle, F::Horizontal, O::Left, 0.5f, r, 0.5f, eng::FillMethod::Horizontal},
      {"radial", S::Circle, F::Radial360, O::Left, 0.3f, r, 0.3f, eng::FillMethod::Radial},
      {"radial over 1", S::Rect, F::Radial360, O::Left, 1.5f, r, 1, eng::FillMethod::Radial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Image img;
    img.shape = c.shape;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillAmount = c.fill;
    img.color = {1, 0.5f, 0, 1};
    img.cornerRadius = 8;
    // Scale 0.5 turns the corner radius of 8 units into 4 pixels, and the tint halves only the red
    // channel.
    const eng::UiRect item = img.drawItem(r, 0.5f, glm::vec4(0.5f, 1, 1, 1));
    expectRect(item.rect, c.rect);
    EXPECT_FLOAT_EQ(item.fillAmount, c.drawnFill);
    EXPECT_EQ(item.fillMethod, c.drawnMethod);
    EXPECT_EQ(item.color, glm::vec4(0.5f, 0.5f, 0, 1));  // colour times tint
    EXPECT_FLOAT_EQ(item.cornerRadius, 4);               // canvas units to pixels
  }
}

TEST(Text, DrawItemCarriesSpansScaledSizeAndAlignment) {
  TestWorld w("ui_text");
  w.setScreenSize(540, 960);
  GameObject* canvas = addCanvas(w);
  GameObject* label = addRect(w, "Coins", canvas, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {400, 100}});
  auto* text = label->addComponent<eng::Text>();
  text->text = "<color=red>3</color> coins";
  text->fontSize = 60;
  text->color = {1, 1, 1, 1};
  text->alignment = eng::Text::Alignment::LowerRight;
  text->bold = true;

  // Rebuilds the draw list on every call, so edits to the component show without stepping a frame.
  // The size check cannot be an ASSERT, since those need a function returning void, hence the
  // guard before items[0].
  auto textItem = [&] {
    std::vector<eng::UiItem> items;
    w.ui().buildDrawItems(items);
    EXPECT_EQ(items.size(), 1u);
    return items.empty() ? eng::UiText{} : std::get<eng::UiText>(items[0]);
  };
  eng::UiText item = textItem();
  // Text outside a colour tag makes its own span and takes the component's colour.
  ASSERT_EQ(item.spans.size(), 2u);
  EXPECT_EQ(item.spans[0].text, "3");
  EXPECT_EQ(item.spans[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(item.spans[1].text, " coins");
  EXPECT_EQ(item.spans[1].color, glm::vec4(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(item.fontSize, 30);  // 60 units at half scale
  expectRect(item.rect, {0, 0, 200, 50});
  EXPECT_EQ(item.hAlign, eng::HAlign::Right);
  EXPECT_EQ(item.vAlign, eng::VAlign::Bottom);
  EXPECT_TRUE(item.bold);

  // New text is picked up; with markup off the tags are plain text.
  text->setText("<color=red>7</color>");
  text->markup = false;
  item = textItem();
  ASSERT_EQ(item.spans.size(), 1u);
  EXPECT_EQ(item.spans[0].text, "<color=red>7</color>");

  // A scaled label grows its font with it.
  text->markup = true;
  label->transform().setLocalScale({1.5f, 1.5f, 1});
  item = textItem();
  // Canvas scale and transform scale multiply: 60 x 0.5 x 1.5 = 45.
  EXPECT_FLOAT_EQ(item.fontSize, 45);
  ASSERT_EQ(item.spans.size(), 1u);
  EXPECT_EQ(item.spans[0].text, "7");
}

TEST(UiSystem, DrawOrderFollowsSortingOrderThenHierarchy) {
  TestWorld w("ui_order");
  GameObject* top = addCanvas(w, "Top");
  top->getComponent<eng::Canvas>()->sortingOrder = 10;
  GameObject* base = addCanvas(w, "Base");
  const Layout full{{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}};
  // The red value serves as the image's identity, as a draw item carries no object name.
  auto image = [&](const char* name, GameObject* parent, float red) {
    GameObject* o = addRect(w, name, parent, full);
    o->addComponent<eng::Image>()->color = {red, 0, 0, 1};
    return o;
  };
  image("TopImage", top, 0.9f);
  GameObject* panel = image("Panel", base, 0.1f);
  image("PanelChild", panel, 0.2f);
  GameObject* hidden = image("Hidden", base, 0.3f);
  image("Last", base, 0.4f);
  hidden->setActive(false);
  GameObject* clear = image("Clear", base, 0.5f);
  clear->getComponent<eng::Image>()->color.a = 0;  // invisible: not drawn

  std::vector<eng::UiItem> items;
  w.ui().buildDrawItems(items);
  std::vector<float> reds;
  // Dividing the rounded tenths by 10 gives the same float as literals like 0.1f, so the vectors
  // can be compared exactly.
  for (const eng::UiRect& r : rectsOf(items)) reds.push_back(std::round(r.color.r * 10) / 10);
  // Top was created first but is drawn last because of its sorting order of 10. 0.3 is missing as
  // its object is inactive, and 0.5 as its alpha is 0.
  EXPECT_EQ(reds, (std::vector<float>{0.1f, 0.2f, 0.4f, 0.9f}));

  // A hidden canvas draws nothing.
  top->setActive(false);
  // Emptied first, so the count below holds only the items of the next call: the three visible
  // images of Base.
  items.clear();
  w.ui().buildDrawItems(items);
  EXPECT_EQ(rectsOf(items).size(), 3u);
}

}  // namespace
