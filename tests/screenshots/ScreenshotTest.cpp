// The game on screen: screenshots of a run and of the main menu, and a replay that
// behaves the same in the window as headless. Runs the real stampede binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/PixelImage.h"
#include "tests/support/TestDirs.h"

namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The trace without its heapBytes column: the bytes the allocator holds differ with the window,
// and everything else must not.
std::string withoutHeapBytes(const std::string& csv) {
  std::istringstream in(csv);
  std::string line, out;
  int drop = -1;
  for (bool header = true; std::getline(in, line); header = false) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      cells.push_back(line.substr(from, comma - from));
    cells.push_back(line.substr(from));
    for (size_t i = 0; header && i < cells.size(); ++i)
      if (cells[i] == "heapBytes") drop = static_cast<int>(i);
    bool first = true;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (static_cast<int>(i) == drop) continue;
      out += (first ? "" : ",") + cells[i];
      first = false;
    }
    out += '\n';
  }
  return out;
}

int run(const std::string& args) {
  std::string cmd = std::string(STAMPEDE_BIN) + " " + args + " > /dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Rgb {
  int r, g, b;
};
Rgb at(const eng::PixelImage& img, int x, int y) {
  uint32_t p = img.pixel(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255),
          static_cast<int>((p >> 8) & 255)};
}

// Pixels in the box (fractions of the image) for which `match` holds.
template <class F>
int count(const eng::PixelImage& img, float x0, float y0, float x1, float y1, F match) {
  int n = 0;
  for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
    for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x)
      n += match(at(img, x, y));
  return n;
}

int distinctColours(const eng::PixelImage& img) {
  std::vector<uint32_t> seen;
  for (int y = 0; y < img.height; y += 2)
    for (int x = 0; x < img.width; x += 2) seen.push_back(img.pixel(x, y) >> 8);
  std::sort(seen.begin(), seen.end());
  return static_cast<int>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

eng::PixelImage load(const std::filesystem::path& p) {
  eng::PixelImage img;
  std::string error;
  EXPECT_TRUE(eng::PixelImage::loadPng(p.string(), &img, &error)) << error;
  return img;
}

TEST(Screenshot, ARunShowsTheTrackSceneryAndTheRunnerFromBehind) {
  auto dir = testing_support::freshDir("shot-run");
  // 3.95 s into the run (it starts at 0.4 s, once the main scene is in), before the sky bonus
  // that seed 3 meets a second later.
  ASSERT_EQ(run("--data-dir " + (dir / "data").string() +
                " --autostart --seed 3 --audio silent --seconds 4.35 --screenshot " +
                (dir / "run.png").string()),
            0);
  eng::PixelImage img = load(dir / "run.png");
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  EXPECT_GT(distinctColours(img), 300)
      << "not a blank picture: flat shading still gives hundreds of shades";
  // The runner's blue shirt, near the bottom centre.
  int shirt = count(img, 0.35f, 0.45f, 0.65f, 0.8f,
                    [](Rgb c) { return c.b > c.r + 80 && c.b > c.g + 20 && c.b > 120; });
  EXPECT_GT(shirt, 300);
  // Sandy lanes below the horizon and sky above.
  int sand = count(img, 0.2f, 0.5f, 0.8f, 0.9f,
                   [](Rgb c) { return c.r > 180 && c.g > 120 && c.b < 150 && c.r > c.b + 40; });
  EXPECT_GT(sand, 2000);
  int sky = count(img, 0.f, 0.f, 1.f, 0.15f, [](Rgb c) { return c.b > c.r + 20; });
  EXPECT_GT(sky, 5000);
}

TEST(Screenshot, TheMainMenuShowsTheTitleAndThePlayButton) {
  auto dir = testing_support::freshDir("shot-menu");
  ASSERT_EQ(run("--data-dir " + (dir / "data").string() +
                " --seed 3 --audio silent --seconds 3 --screenshot " + (dir / "menu.png").string()),
            0);
  eng::PixelImage img = load(dir / "menu.png");
  int title = count(img, 0.05f, 0.12f, 0.95f, 0.3f,
                    [](Rgb c) { return c.r > 220 && c.g > 170 && c.b < 110; });
  EXPECT_GT(title, 2000) << "the yellow title";
  int play = count(img, 0.25f, 0.86f, 0.75f, 0.935f,
                   [](Rgb c) { return c.r > 220 && c.g > 120 && c.g < 180 && c.b < 110; });
  EXPECT_GT(play, 5000) << "the orange Play button";
}

TEST(Screenshot, AReplayActsTheSameInTheWindowAsHeadless) {
  auto dir = testing_support::freshDir("shot-replay");
  // Tap Play (540x960 window: the button spans y 821..902), swipe left, jump, then pause.
  std::ofstream(dir / "r.replay") << "2.5 tap 270 862\n3.5 swipe left\n5.0 swipe up\n6.5 back\n";
  const std::string common =
      " --seed 5 --audio silent --seconds 8 --replay " + (dir / "r.replay").string();
  ASSERT_EQ(run("--data-dir " + (dir / "a").string() + common + " --trace " +
                (dir / "window.csv").string()),
            0);
  ASSERT_EQ(run("--headless --data-dir " + (dir / "b").string() + common + " --trace " +
                (dir / "headless.csv").string()),
            0);
  std::string window = withoutHeapBytes(readFile(dir / "window.csv")),
              headless = withoutHeapBytes(readFile(dir / "headless.csv"));
  ASSERT_NE(window.find("time,frame"), std::string::npos);
  EXPECT_EQ(window, headless);
  // And the replay really did something: the run started, the runner went left, jumped and paused.
  EXPECT_NE(headless.find("OnGameRunning"), std::string::npos);
  EXPECT_NE(headless.find(",-1,1,"), std::string::npos) << "left lane while jumping";
  EXPECT_NE(headless.find("onPauseGame"), std::string::npos);
}

}  // namespace
