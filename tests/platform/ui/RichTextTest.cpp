/*
 * Checks how colour markup is split into runs of one colour, how it is stripped to plain text, and
 * how a single colour value is read. The parse table pairs each markup string with the spans it
 * must give, where the base colour passed in applies wherever no tag is open. Text that only looks
 * like a tag stays visible both in the spans and in the plain text.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace {

using eng::RichText;
using eng::TextSpan;

const glm::vec4 kBase(0.9f, 0.9f, 0.9f, 1.0f);
const glm::vec4 kRed(1, 0, 0, 1);
const glm::vec4 kYellow(1, 1, 0, 1);

struct Expected {
  std::string text;
  glm::vec4 color;
};

struct Case {
  const char* markup;
  std::vector<Expected> spans;
};

TEST(RichText, ParsesIntoColouredSpans) {
  // Colours nest: after the inner yellow closes, "d" is red again, not the base colour. In an
  // eight-digit value the last pair is the alpha, so 80 gives 128 / 255.
  const Case cases[] = {
      {"plain", {{"plain", kBase}}},
      {"<color=red>3</color> coins", {{"3", kRed}, {" coins", kBase}}},
      {"<color=RED>a</COLOR>b</Color>", {{"a", kRed}, {"b</Color>", kBase}}},
      {"<Color=yellow>x2</cOlOr>", {{"x2", kYellow}}},
      {"<color=#FF0000>r</color><color=#00ff0080>g</color>",
       {{"r", kRed}, {"g", glm::vec4(0, 1, 0, 128 / 255.0f)}}},
      {"<color=\"red\">q</color>", {{"q", kRed}}},
      {"a<color=red>b<color=yellow>c</color>d</color>e",
       {{"a", kBase}, {"b", kRed}, {"c", kYellow}, {"d", kRed}, {"e", kBase}}},
      // Unknown or malformed tags stay as written.
      {"<b>bold</b>", {{"<b>bold</b>", kBase}}},
      {"<color=nocolour>x</color>", {{"<color=nocolour>x</color>", kBase}}},
      {"<color=#12345>x", {{"<color=#12345>x", kBase}}},
      {"<color=#GG0000>x", {{"<color=#GG0000>x", kBase}}},
      {"a < b <color=red", {{"a < b <color=red", kBase}}},
      {"</color>stray", {{"</color>stray", kBase}}},
      // A colour left open runs to the end.
      {"<color=red>open", {{"open", kRed}}},
      // Same colour back to back is one span; empty spans vanish.
      {"<color=red>a</color><color=red>b</color><color=yellow></color>", {{"ab", kRed}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    const std::vector<TextSpan> spans = RichText::parse(c.markup, kBase);
    // The loop below indexes both lists, so a difference in length must stop the test here.
    ASSERT_EQ(spans.size(), c.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].text, c.spans[i].text);
      EXPECT_EQ(spans[i].color, c.spans[i].color) << "span " << i;
    }
  }
}

TEST(RichText, PlainTextDropsOnlyRealMarkup) {
  EXPECT_EQ(RichText::plainText("<color=red>3</color> of <b>5</b>"), "3 of <b>5</b>");
  EXPECT_EQ(RichText::plainText("<color=orange>x</COLOR>"), "x");
}

TEST(RichText, ColourValues) {
  EXPECT_EQ(RichText::parseColor("White"), glm::vec4(1.0f));
  EXPECT_EQ(RichText::parseColor("black"), glm::vec4(0, 0, 0, 1));
  // The next line reads through the optional, so an empty result has to stop the test first.
  ASSERT_TRUE(RichText::parseColor("orange").has_value());
  EXPECT_NEAR(RichText::parseColor("orange")->g, 165 / 255.0f, 1e-6f);
  EXPECT_EQ(RichText::parseColor("#0000FF"), glm::vec4(0, 0, 1, 1));
  // Five digits give no colour, while the six above give one with alpha 1.
  EXPECT_FALSE(RichText::parseColor("#0000F").has_value());
  EXPECT_FALSE(RichText::parseColor("").has_value());
  EXPECT_FALSE(RichText::parseColor("reddish").has_value());
}

}  // namespace
