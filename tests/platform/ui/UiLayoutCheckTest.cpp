// The layout check on small interfaces: what counts as two elements in each other's way, what is
// placed on purpose, what a covering panel hides, what the window's edge cuts, what is still on its
// way; and a panel's content kept to a centred strip on a wide window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayoutCheck.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestFonts.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::defaultFont;
using testing_support::TestWorld;

// An object of the canvas: its anchors, and what it draws ("image", "text:...", or both).
std::string node(const std::string& name, float x0, float y0, float x1, float y1,
                 const std::string& draws, const std::string& children = "",
                 const std::string& extra = "") {
  // With sizeDelta zero the rect is exactly the anchor span, as fractions of the parent's rect
  // with y up: 0.1 to 0.9 across a 540 pixel window is 54 to 486. The extra text is pasted inside
  // the RectTransform object, so it has to bring its own leading comma.
  std::string c = "{\"type\": \"RectTransform\", \"anchorMin\": [" + std::to_string(x0) + ", " +
                  std::to_string(y0) + "], \"anchorMax\": [" + std::to_string(x1) + ", " +
                  std::to_string(y1) + "], \"sizeDelta\": [0, 0]" + extra + "}";
  // The whole string is searched, caption included, so a caption containing the word "image" would
  // add an Image too.
  if (draws.find("image") != std::string::npos) c += ", {\"type\": \"Image\"}";
  // Everything after "text:" becomes the caption, so "image" has to come before it when both are
  // wanted. The caption is not escaped; a quote or backslash in it would break the JSON.
  if (const size_t t = draws.find("text:"); t != std::string::npos)
    c += ", {\"type\": \"Text\", \"text\": \"" + draws.substr(t + 5) +
         "\", \"fontSize\": 60, \"alignment\": \"MiddleCenter\"}";
  // Children are pasted as they are: callers join several nodes with "," and an empty string gives
  // an empty array.
  return "{\"name\": \"" + name + "\", \"components\": [" + c + "], \"children\": [" + children +
         "]}";
}

// Each call builds a fresh world and a fresh check and collects once, so no motion history carries
// over between cases and an overlap is reported straight away. The list is returned by value and
// outlives both.
std::vector<std::string> problemsOf(const std::string& canvasChildren, int w = 540, int h = 960) {
  TestWorld world("ui-layout-check");
  world.setScreenSize(w, h);
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // has to return one.
  EXPECT_TRUE(world.loadSceneText(
      "{\"scene\": \"t\", \"objects\": [{\"name\": \"UI\", \"components\": [{\"type\": "
      "\"Canvas\"}], \"children\": [" +
      canvasChildren + "]}]}"));
  world.step();
  eng::UiLayoutCheck check(defaultFont(false), defaultFont(true));
  check.collect(world.ui());
  return check.problems();
}

// Runs each small interface through problemsOf and compares the number, order and opening words of
// the problems. An overlapping pair is expected once, under one element's path.
TEST(UiLayoutCheck, TellsElementsInEachOthersWayFromPartsPlacedOnPurpose) {
  struct Case {
    const char* what;
    std::string ui;
    std::vector<std::string> found;  // the start of each problem, in order
  };
  // The overlaps follow from the anchors. Labels A and B share heights 0.8 to 0.84, about 38
  // pixels of 960. Cut runs from 432 to 648 pixels, across the right edge at 540, while Parked
  // starts at 1080 and is wholly outside. Caption starts at 1.2 of its switch's height, so it lies
  // clear above its own parent and still counts as placed on purpose.
  const Case cases[] = {
      {"two labels apart",
       node("A", 0.1f, 0.8f, 0.9f, 0.85f, "text:SCORE") + "," +
           node("B", 0.1f, 0.7f, 0.9f, 0.75f, "text:COINS"),
       {}},
      {"two labels in each other's way",
       node("A", 0.1f, 0.8f, 0.9f, 0.85f, "text:SCORE") + "," +
           node("B", 0.1f, 0.79f, 0.9f, 0.84f, "text:COINS"),
       {"UI/A "}},
      {"a banner over a counter",
       node("Counter", 0.05f, 0.8f, 0.3f, 0.85f, "text:12") + "," +
           node("Banner", 0.0f, 0.78f, 1.0f, 0.9f, "image"),
       {"UI/Counter "}},
      {"a label on its button, a button on a plate",
       node("Plate", 0.05f, 0.1f, 0.95f, 0.5f, "image") + "," +
           node("Button", 0.2f, 0.2f, 0.8f, 0.3f, "image", node("Label", 0, 0, 1, 1, "text:PLAY")),
       {}},
      {"a label spilling out of its button",
       node("Button", 0.45f, 0.2f, 0.55f, 0.25f, "image",
            node("Label", 0, 0, 1, 1, "text:PLAY AGAIN NOW")),
       {
           "UI/Button/Label ",
       }},
      {"a caption beside its switch",
       node("Switch", 0.4f, 0.2f, 0.6f, 0.25f, "image",
            node("Caption", 0, 1.2f, 1, 2, "text:SOUND")),
       {}},
      {"a gauge's parts on its dial, a picture of shapes",
       node("Gauge", 0.8f, 0.8f, 0.95f, 0.9f, "",
            node("Dial", 0, 0, 1, 1, "image") + "," +
                node("Hand", 0.2f, 0.2f, 0.8f, 0.8f, "image") + "," +
                node("Value", 0.3f, 0.3f, 0.7f, 0.7f, "text:5")) +
           "," +
           node("Hand", 0.1f, 0.1f, 0.3f, 0.3f, "",
                node("Palm", 0, 0, 0.8f, 0.6f, "image") + "," +
                    node("Finger", 0.4f, 0.4f, 0.6f, 1.1f, "image")),
       {}},
      {"a covering panel over a label, and labels on it in each other's way",
       node("Hud", 0.1f, 0.8f, 0.9f, 0.85f, "text:SCORE") + "," +
           node("Pause", 0, 0, 1, 1, "image",
                node("Title", 0.1f, 0.8f, 0.9f, 0.85f, "text:PAUSED") + "," +
                    node("Hint", 0.1f, 0.79f, 0.9f, 0.84f, "text:RESUME")),
       {"UI/Pause/Title "}},
      {"a banner parked off the window, and one cut by its edge",
       node("Parked", 2.0f, 0.5f, 2.5f, 0.6f, "image") + "," +
           node("Cut", 0.8f, 0.3f, 1.2f, 0.4f, "image"),
       {"UI/Cut "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> got = problemsOf(c.ui);
    // Fatal, since the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.found.size()) << ::testing::PrintToString(got);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The space that ends each expected path keeps "UI/A " from matching a longer name such as
    // "UI/AB".
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.found[i], 0), 0u) << got[i];
  }
}

TEST(UiLayoutCheck, CollectedFrameAfterFrameAnElementIsJudgedWhereItComesToRest) {
  // A banner that slides down across a counter, turns back for a frame, and comes to rest on it;
  // then one shown at once over the counter.
  TestWorld world("ui-layout-motion");
  world.setScreenSize(540, 960);
  ASSERT_TRUE(world.loadSceneText(
      "{\"scene\": \"t\", \"objects\": [{\"name\": \"UI\", \"components\": [{\"type\": "
      "\"Canvas\"}], \"children\": [" +
      node("Counter", 0.05f, 0.8f, 0.3f, 0.85f, "text:12") + "," +
      node("Banner", 0.0f, 0.78f, 1.0f, 0.9f, "image") + "]}]}"));
  eng::GameObject* banner = world.find("UI/Banner");
  // One check lives through the whole test, because telling a moving element from a resting one
  // takes its memory of earlier collects.
  eng::UiLayoutCheck check(defaultFont(false), defaultFont(true));
  // Moves the banner, steps, then collects, so each call is exactly one frame of history for the
  // check.
  auto frameAt = [&](float y) {
    banner->transform().setLocalPosition({0, y, 0});
    world.step();
    check.collect(world.ui());
    return check.problems().size();
  };
  EXPECT_EQ(frameAt(600), 0u) << "the first collect judges what it sees: the banner is clear";
  for (float y : {400.f, 200.f, 100.f, 100.f, 50.f, 0.f})
    EXPECT_EQ(frameAt(y), 0u) << "on its way at " << y;
  // The last pass of the loop above was the arrival at 0 and does not count as rest. These
  // kSettled - 1 unmoved frames stay quiet, and the next one, the kSettled-th, reports the
  // overlap.
  for (int i = 1; i < eng::UiLayoutCheck::kSettled; ++i) EXPECT_EQ(frameAt(0), 0u);
  EXPECT_EQ(frameAt(0), 1u) << "at rest on the counter";
  // Hiding the banner clears the problem and its settled state: shown again in the same place, it
  // has to wait anew.
  banner->setActive(false);
  EXPECT_EQ(frameAt(0), 0u);
  banner->setActive(true);
  // The frame in which the banner appears counts like an arrival, so kSettled quiet frames pass
  // here, that one included, before the report.
  for (int i = 0; i < eng::UiLayoutCheck::kSettled; ++i) EXPECT_EQ(frameAt(0), 0u) << "just shown";
  EXPECT_EQ(frameAt(0), 1u);
}

TEST(UiLayoutCheck, APanelsContentKeepsToACentredStripOnAWideWindow) {
  // 1280 x 720: the canvas is 3413 units wide; the panel spans it, its children a strip of 1080.
  const std::string ui = node("Panel", 0, 0, 1, 1, "image", node("Row", 0, 0.4f, 1, 0.5f, "image"),
                              ", \"contentMaxWidth\": 1080");
  TestWorld world("ui-content-strip");
  world.setScreenSize(1280, 720);
  ASSERT_TRUE(world.loadSceneText(
      "{\"scene\": \"t\", \"objects\": [{\"name\": \"UI\", \"components\": [{\"type\": "
      "\"Canvas\"}], \"children\": [" +
      ui + "]}]}"));
  world.step();
  const glm::vec2 screen(1280, 720);
  const eng::PixelRect panel =
      world.find("UI/Panel")->getComponent<eng::RectTransform>()->screenRect(screen);
  const eng::PixelRect row =
      world.find("UI/Panel/Row")->getComponent<eng::RectTransform>()->screenRect(screen);
  EXPECT_NEAR(panel.width, 1280.f, 0.5f) << "the backdrop still spans the window";
  // The window's height sets the scale here: 720 / 1920 = 0.375, so the strip of 1080 units is 405
  // pixels wide, where an unlimited row would be 1280.
  EXPECT_NEAR(row.width, 1080.f * 720.f / 1920.f, 0.5f);
  // With a width of 405 the row has to start at x = 437.5, leaving equal margins on both sides.
  EXPECT_NEAR(row.x + row.width * 0.5f, 640.f, 0.5f) << "centred";
  // On a portrait window narrower than the strip the content takes the whole width.
  world.setScreenSize(540, 960);
  // At 540 x 960 the scale is 0.5, so 1080 units come to 540 pixels, the full window.
  world.step();
  EXPECT_NEAR(
      world.find("UI/Panel/Row")->getComponent<eng::RectTransform>()->screenRect({540, 960}).width,
      540.f, 0.5f);
}

}  // namespace
