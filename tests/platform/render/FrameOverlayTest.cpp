// The frame overlay's figures and where it goes in the draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <variant>

#include "platform/render/FrameOverlay.h"

namespace {

// The overlay takes its allocation source as a plain function pointer, which cannot carry state,
// so the fake count lives in a global.
size_t g_count = 0;
size_t fakeCount() { return g_count; }

std::string lastText(const eng::FrameDrawList& list) {
  // The list must not be empty, because back() is taken unchecked. If the last item is not a text,
  // get_if gives null and the result is an empty string.
  const auto* t = std::get_if<eng::UiText>(&list.ui.back());
  return t && !t->spans.empty() ? t->spans[0].text : std::string();
}

TEST(FrameOverlay, ShowsTheLastFramesCountsOverEverythingElse) {
  eng::FrameOverlay::setAllocationSource(&fakeCount);
  eng::FrameOverlay overlay;
  EXPECT_FALSE(overlay.shown()) << "hidden until F3";
  overlay.toggle();
  EXPECT_TRUE(overlay.shown());

  eng::FrameDrawList list;
  list.ui.emplace_back(eng::UiRect{});  // the game's own interface
  g_count = 100;
  // Allocations per frame are a difference between two counts. The first call only supplies the
  // starting 100, so a dash is shown.
  overlay.frameDrawn(12, 3400);
  overlay.append(list, 540, 960);
  ASSERT_EQ(list.ui.size(), 3u) << "a panel and its text after the interface";
  EXPECT_TRUE(std::holds_alternative<eng::UiRect>(list.ui[1]));
  EXPECT_NE(lastText(list).find("heap allocations -"), std::string::npos)
      << "no whole frame counted yet: " << lastText(list);

  g_count += 7;  // what the next frame allocated
  // The count is now 107, and 107 - 100 gives the 7 expected in the text.
  overlay.frameDrawn(44, 10500);
  // Without clearing, the panel and text of the previous frame would stay in the list.
  list.clearItems();
  overlay.append(list, 540, 960);
  const std::string text = lastText(list);
  EXPECT_EQ(text, overlay.text());
  for (const char* line :
       {"draw calls 44", "triangles 10500", "heap allocations 7", " fps ", " ms"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;

  overlay.frameDrawn(44, 10500);  // a frame that allocated nothing
  overlay.append(list, 540, 960);
  EXPECT_NE(overlay.text().find("heap allocations 0"), std::string::npos) << overlay.text();
  // The source is shared by all overlays, so it is taken out again for later tests.
  eng::FrameOverlay::setAllocationSource(nullptr);
}

TEST(FrameOverlay, SaysSoWhenTheProgramDoesNotCountAllocations) {
  eng::FrameOverlay::setAllocationSource(nullptr);
  eng::FrameOverlay overlay;
  overlay.frameDrawn(1, 2);
  eng::FrameDrawList list;
  // This overlay was not toggled on, yet append must still bring its text up to date.
  overlay.append(list, 100, 100);
  EXPECT_NE(overlay.text().find("heap allocations not counted"), std::string::npos)
      << overlay.text();
}

}  // namespace

// The game's share of a frame is the mean of the steps timed over the last half second; until a
// half second has gone by there is none to show.
TEST(FrameOverlay, ShowsTheGamesShareOfAFrameAveragedOverHalfASecond) {
  eng::FrameOverlay overlay;
  eng::FrameDrawList list;
  overlay.frameDrawn(1, 2);
  overlay.gameTimed(0.002);
  overlay.append(list, 540, 960);
  EXPECT_NE(overlay.text().find("game -  draw calls 1\n"), std::string::npos) << overlay.text();

  overlay.gameTimed(0.004);
  std::this_thread::sleep_for(std::chrono::milliseconds(550));
  overlay.frameDrawn(1, 2);
  overlay.append(list, 540, 960);
  EXPECT_NE(overlay.text().find("game 3.0 ms  draw calls 1\n"), std::string::npos)
      << overlay.text();
  EXPECT_EQ(std::count(overlay.text().begin(), overlay.text().end(), '\n'), 1) << "two lines";
}
