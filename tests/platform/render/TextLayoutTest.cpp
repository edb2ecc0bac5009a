#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Font.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiBatch.h"

namespace {

using namespace eng;

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font_ = Font::loadDefault(false, &error);
    if (!font_) GTEST_SKIP() << error;
  }

  UiText text(const std::string& s, PixelRect rect) {
    UiText t;
    t.spans = {TextSpan{s, glm::vec4(1.0f)}};
    t.fontSize = 20.0f;
    t.rect = rect;
    return t;
  }

  std::unique_ptr<Font> font_;
};

TEST(Font, MissingOrBadFileIsReported) {
  std::string error;
  EXPECT_EQ(Font::loadFile("/nonexistent/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_EQ(Font::loadFile("/etc/hostname", &error), nullptr);
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
  const std::string s = "a\xC3\x97\xE2\x82\xAC\xF0\x9F\x98\x80\xFF";
  std::vector<uint32_t> cps;
  for (size_t at = 0; at < s.size();) cps.push_back(decodeUtf8(s, &at));
  EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xD7, 0x20AC, 0x1F600, 0xFFFD}));
  const std::string cut = "\xE2\x82";  // a character cut short at the end
  size_t at = 0;
  EXPECT_EQ(decodeUtf8(cut, &at), 0xFFFDu);
  EXPECT_GT(at, 0u);
}

TEST_F(TextLayoutTest, MeasureGrowsWithTextAndLines) {
  const glm::vec2 one = TextLayout::measure(*font_, "Score", 20.0f);
  const glm::vec2 two = TextLayout::measure(*font_, "Score Score", 20.0f);
  const glm::vec2 lines = TextLayout::measure(*font_, "Score\nScore", 20.0f);
  EXPECT_GT(one.x, 20.0f);
  EXPECT_GT(two.x, 2.0f * one.x);
  EXPECT_FLOAT_EQ(lines.x, one.x);
  EXPECT_FLOAT_EQ(lines.y, 2.0f * one.y);
  EXPECT_NEAR(TextLayout::measure(*font_, "Score", 40.0f).x, 2.0f * one.x, 0.5f);
  EXPECT_EQ(TextLayout::measure(*font_, "", 20.0f), glm::vec2(0.0f));
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInItsRect) {
  const PixelRect rect{100, 50, 400, 200};
  const float width = TextLayout::measure(*font_, "Go", 20.0f).x;
  struct Case {
    HAlign h;
    VAlign v;
    float expectedLeft;
  };
  const Case cases[] = {{HAlign::Left, VAlign::Top, 100.0f},
                        {HAlign::Center, VAlign::Middle, 100.0f + (400.0f - width) / 2},
                        {HAlign::Right, VAlign::Bottom, 500.0f - width}};
  float previousBaseline = 0.0f;
  for (const Case& c : cases) {
    UiText t = text("Go", rect);
    t.hAlign = c.h;
    t.vAlign = c.v;
    std::vector<PlacedGlyph> glyphs;
    TextLayout::layout(*font_, t, &glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NEAR(glyphs[0].pen.x, c.expectedLeft, 0.01f);
    EXPECT_GT(glyphs[0].pen.y, previousBaseline);  // top, then middle, then bottom
    EXPECT_LT(glyphs[0].pen.y, 250.0f);
    previousBaseline = glyphs[0].pen.y;
  }
}

TEST_F(TextLayoutTest, WrapBreaksBetweenWordsAndKeepsColours) {
  UiText t = text("", PixelRect{0, 0, 0, 100});
  t.spans = {TextSpan{"run ", glm::vec4(1, 0, 0, 1)}, TextSpan{"fast run", glm::vec4(0, 1, 0, 1)}};
  t.rect.width = TextLayout::measure(*font_, "run fast", 20.0f).x + 1.0f;
  t.wrap = true;
  std::vector<PlacedGlyph> glyphs;
  const glm::vec2 size = TextLayout::layout(*font_, t, &glyphs);
  ASSERT_EQ(glyphs.size(), 10u);  // blanks are not drawn
  EXPECT_EQ(glyphs[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(glyphs[3].color, glm::vec4(0, 1, 0, 1));
  // "run fast" fits on line one; the second "run" starts line two at the left edge.
  EXPECT_FLOAT_EQ(glyphs[6].pen.y, glyphs[0].pen.y);
  EXPECT_GT(glyphs[7].pen.y, glyphs[0].pen.y);
  EXPECT_FLOAT_EQ(glyphs[7].pen.x, 0.0f);
  EXPECT_NEAR(size.y, 2.0f * font_->lineHeight(20.0f), 0.01f);

  // A word longer than the rect is split rather than looping or vanishing.
  UiText narrow = text("abcdefgh", PixelRect{0, 0, 15, 100});
  narrow.wrap = true;
  glyphs.clear();
  TextLayout::layout(*font_, narrow, &glyphs);
  EXPECT_EQ(glyphs.size(), 8u);
  EXPECT_GT(glyphs.back().pen.y, glyphs.front().pen.y);
}

TEST_F(TextLayoutTest, UiBatchDrawsShapesAndGlyphsInListOrder) {
  GlyphAtlas atlas(256);
  std::vector<UiItem> items;
  UiRect back;
  back.rect = {10, 10, 100, 40};
  back.shape = UiShape::RoundedRect;
  back.cornerRadius = 8;
  items.push_back(back);
  UiRect empty = back;
  empty.fillAmount = 0.0f;  // nothing to draw
  items.push_back(empty);
  UiText label = text("Hi", PixelRect{10, 10, 100, 40});
  label.shadowColor = glm::vec4(0, 0, 0, 0.5f);
  items.push_back(label);
  UiRect bar = back;
  bar.fillAmount = 0.4f;
  items.push_back(bar);
  items.push_back(back);

  UiBatch batch;
  batch.build(items, font_.get(), nullptr, atlas);
  // One shape, then two glyph shadows and two glyphs, then the part-filled bar and a shape.
  ASSERT_EQ(batch.quadCount(), 7u);
  EXPECT_EQ(batch.vertices()[0].params.y, static_cast<float>(UiVertexKind::RoundedRect));
  EXPECT_EQ(batch.vertices()[4].params.y, static_cast<float>(UiVertexKind::Glyph));
  EXPECT_EQ(batch.vertices()[4].color.a, 0.5f);
  EXPECT_EQ(batch.vertices()[12].color, glm::vec4(1.0f));
  EXPECT_GT(atlas.dirtyEnd(), atlas.dirtyBegin());

  // Each run is drawn by one program, and the runs keep the list's order.
  struct Expected {
    UiPass pass;
    uint32_t firstIndex, indexCount;
  };
  const Expected expected[] = {{UiPass::Shape, 0, 6},
                               {UiPass::Glyph, 6, 24},
                               {UiPass::FilledShape, 30, 6},
                               {UiPass::Shape, 36, 6}};
  ASSERT_EQ(batch.runs().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(batch.runs()[i].pass, expected[i].pass) << i;
    EXPECT_EQ(batch.runs()[i].firstIndex, expected[i].firstIndex) << i;
    EXPECT_EQ(batch.runs()[i].indexCount, expected[i].indexCount) << i;
  }

  // A shape clear of the text joins the first shape's run; every quad is still drawn once.
  std::vector<UiItem> apart = {back, label, bar};
  UiRect below = back;
  below.rect.y = 300;
  apart.push_back(below);
  batch.build(apart, font_.get(), nullptr, atlas);
  ASSERT_EQ(batch.runs().size(), 3u);
  EXPECT_EQ(batch.runs()[0].pass, UiPass::Shape);
  EXPECT_EQ(batch.runs()[0].indexCount, 12u);
  EXPECT_EQ(batch.runs()[1].pass, UiPass::Glyph);
  EXPECT_EQ(batch.runs()[2].pass, UiPass::FilledShape);
  EXPECT_EQ(batch.indices().size(), batch.quadCount() * 6);
  std::vector<uint32_t> drawn = batch.indices();
  std::sort(drawn.begin(), drawn.end());
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  EXPECT_EQ(drawn.size(), batch.vertices().size());
  // The last shape's quad (the last four vertices) is drawn in the first run, after the first.
  EXPECT_EQ(batch.indices()[6], static_cast<uint32_t>(batch.vertices().size() - 4));

  // Split before the last shape (something is drawn between): its run starts there even though
  // the shape before it is drawn by the same program.
  items.pop_back();
  items.push_back(back);
  items.push_back(back);
  batch.build(items, font_.get(), nullptr, atlas, items.size() - 1);
  EXPECT_EQ(batch.splitIndex(), 42u);
  ASSERT_EQ(batch.runs().size(), 5u);
  EXPECT_EQ(batch.runs()[3].firstIndex, 36u);
  EXPECT_EQ(batch.runs()[3].indexCount, 6u);
  EXPECT_EQ(batch.runs()[4].firstIndex, 42u);
  EXPECT_EQ(batch.runs()[4].pass, UiPass::Shape);
}

// A large wholly filled panel is drawn as a plain core and its rim by the edge shader; the
// pieces tile the panel exactly and every piece measures its edge from the whole panel. Small
// or partly filled shapes stay one quad.
TEST_F(TextLayoutTest, UiBatchDrawsALargePanelsCoreAsPlainColour) {
  GlyphAtlas atlas(256);
  UiRect panel;
  panel.rect = {20, 30, 400, 300};
  panel.shape = UiShape::RoundedRect;
  panel.cornerRadius = 24;
  UiBatch batch;
  batch.build({panel}, font_.get(), nullptr, atlas, static_cast<size_t>(-1), 2.0f);
  ASSERT_EQ(batch.quadCount(), 5u);
  ASSERT_EQ(batch.runs().size(), 2u);
  EXPECT_EQ(batch.runs()[0].pass, UiPass::Solid);
  EXPECT_EQ(batch.runs()[0].indexCount, 6u);
  EXPECT_EQ(batch.runs()[1].pass, UiPass::Shape);
  float area = 0.0f;
  for (size_t q = 0; q < batch.quadCount(); ++q) {
    const UiVertex& a = batch.vertices()[q * 4];
    const UiVertex& c = batch.vertices()[q * 4 + 2];
    area += (c.position.x - a.position.x) * (c.position.y - a.position.y);
    // Shape-local positions are from the panel's centre (220, 180), half size (200, 150).
    EXPECT_EQ(glm::vec2(a.local), a.position - glm::vec2(220, 180)) << q;
    EXPECT_EQ(glm::vec2(a.local.z, a.local.w), glm::vec2(200, 150)) << q;
  }
  EXPECT_FLOAT_EQ(area, 400.0f * 300.0f);
  const UiVertex& core = batch.vertices()[0];  // the core lies inside the corner radius
  EXPECT_EQ(core.position, glm::vec2(44, 54));

  struct Case {
    const char* what;
    PixelRect rect;
    float fill;
    UiShape shape;
  };
  const Case single[] = {{"small", {0, 0, 60, 60}, 1.0f, UiShape::Rect},
                         {"partly filled", {0, 0, 400, 300}, 0.5f, UiShape::Rect},
                         {"circle", {0, 0, 400, 400}, 1.0f, UiShape::Circle}};
  for (const Case& c : single) {
    UiRect r;
    r.rect = c.rect;
    r.fillAmount = c.fill;
    r.shape = c.shape;
    batch.build({r}, font_.get(), nullptr, atlas);
    EXPECT_EQ(batch.quadCount(), 1u) << c.what;
  }
}

TEST_F(TextLayoutTest, AtlasReportsOverflowInsteadOfOverwriting) {
  GlyphAtlas atlas(64);
  int placed = 0;
  for (uint32_t cp = 'A'; cp <= 'Z'; ++cp) {
    if (atlas.glyph(*font_, 0, cp, 40)) ++placed;
  }
  EXPECT_TRUE(atlas.overflowed());
  EXPECT_GT(placed, 0);
  EXPECT_LT(placed, 26);
  atlas.clear();
  EXPECT_FALSE(atlas.overflowed());
  EXPECT_NE(atlas.glyph(*font_, 0, 'A', 40), nullptr);
}

}  // namespace
