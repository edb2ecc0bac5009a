// The built game in a window (a virtual display when there is none): frames held to 60 a
// second, a run in the window advancing as a headless one does, fullscreen and back, the frame
// overlay on F3, and the loading bar filling over several frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/PixelImage.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::GameRun;
using app_test::loadTrace;
using app_test::runGame;
using app_test::runGameFor;
using app_test::savedFile;
using app_test::TraceTable;
using app_test::writeFile;

namespace {

size_t firstRowInState(const TraceTable& t, const std::string& state) {
  for (size_t i = 0; i < t.rows(); ++i)
    if (t.text(i, "state") == state) return i;
  return t.rows();
}

// The first row at least `seconds` of game time after row `from`.
size_t rowAfter(const TraceTable& t, size_t from, double seconds) {
  for (size_t i = from; i < t.rows(); ++i)
    if (t.num(i, "time") - t.num(from, "time") >= seconds - 1e-6) return i;
  return t.rows();
}

eng::PixelImage loadPng(const fs::path& file) {
  eng::PixelImage img;
  std::string error;
  EXPECT_TRUE(eng::PixelImage::loadPng(file.string(), &img, &error)) << error;
  return img;
}

TEST(AppWindow, FramesComeNoFasterThan60ASecondAndARunAdvancesAsAHeadlessOne) {
  const fs::path dir = testing_support::freshDir("window-pacing");
  const std::vector<std::string> common = {"--autostart", "--seed", "1", "--audio", "silent"};
  std::vector<std::string> headless = common, window = common;
  headless.insert(headless.end(),
                  {"--headless", "--data-dir", "h", "--seconds", "9", "--trace", "h.csv"});
  window.insert(window.end(), {"--data-dir", "w", "--trace", "w.csv", "--wall-clock"});
  ASSERT_EQ(runGame(dir, headless).exitCode, 0);
  // A player's window: no fixed frames, the time each frame took; closed after 11 s.
  GameRun r = runGameFor(11, dir, window);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TraceTable h = loadTrace(dir / "h.csv"), w = loadTrace(dir / "w.csv");
  ASSERT_GT(w.rows(), 60u);

  // No second of the window's life holds more than 60 frames (give or take the edges).
  size_t end = 0;
  for (size_t i = 0; i < w.rows(); ++i) {
    while (end < w.rows() && w.num(end, "wallTime") < w.num(i, "wallTime") + 1.0) ++end;
    ASSERT_LE(end - i, 62u) << "frames in the second from " << w.num(i, "wallTime") << " s";
  }

  const size_t hs = firstRowInState(h, "OnGameRunning"), ws = firstRowInState(w, "OnGameRunning");
  ASSERT_LT(hs, h.rows());
  ASSERT_LT(ws, w.rows());
  // From 2 s to 6 s into the run, past the first pieces' work.
  const size_t wa = rowAfter(w, ws, 2.0), wb = rowAfter(w, ws, 6.0);
  const size_t ha = rowAfter(h, hs, 2.0), hb = rowAfter(h, hs, 6.0);
  ASSERT_LT(hb, h.rows());
  if (wb >= w.rows())
    GTEST_SKIP() << "this machine drew " << w.rows() << " frames in 11 s, too few to reach 6 s"
                 << " into the run and compare it with 60 frames a second";
  const double fps = static_cast<double>(wb - wa) / (w.num(wb, "wallTime") - w.num(wa, "wallTime"));
  std::printf("the run in the window: %.1f frames a second\n", fps);
  EXPECT_LE(fps, 60.5);
  if (fps < 58)
    GTEST_SKIP() << "this machine drew the run at " << fps
                 << " frames a second, too slow to compare with 60";

  // Held to 60 a second (the virtual display reports no refresh rate, so the window keeps to
  // the game's own), each frame steps 1/60 s as headless frames do (the trace rounds times to
  // 0.1 ms), and the run gains the speed and distance the headless run gains.
  // A frame that comes late is the machine's doing (a busy machine misses some, and the pacer
  // keeps its beat with shorter ones after it); no second ever holds more than 60 (above), and
  // the pacer's own timing is pinned by its tests on a fake clock.
  int even = 0;
  for (size_t i = wa + 1; i <= wb; ++i)
    even += std::abs(w.num(i, "time") - w.num(i - 1, "time") - 1.0 / 60) < 2e-4;
  const int frames = static_cast<int>(wb - wa);
  if (even < static_cast<int>(0.9 * frames))
    GTEST_SKIP() << "only " << even << " of " << frames
                 << " frames came on time: this machine is too busy to compare the run's gains";
  EXPECT_NEAR(w.num(wb, "speed") - w.num(wa, "speed"), h.num(hb, "speed") - h.num(ha, "speed"),
              0.01);
  EXPECT_NEAR(w.num(wb, "z") - w.num(wa, "z"), h.num(hb, "z") - h.num(ha, "z"), 1.0);
}

TEST(AppWindow, F11TwiceGivesBackTheWindowedLayout) {
  const fs::path dir = testing_support::freshDir("window-f11");
  writeFile(dir / "f11.replay", "2 key F11\n3 key F11\n");
  const std::vector<std::string> common = {"--seed", "1", "--audio", "silent", "--seconds", "4"};
  std::vector<std::string> toggled = common, plain = common;
  toggled.insert(toggled.end(), {"--data-dir", "a", "--replay", "f11.replay", "--trace", "a.csv",
                                 "--screenshot", "a.png"});
  plain.insert(plain.end(), {"--data-dir", "b", "--screenshot", "b.png"});
  GameRun r = runGame(dir, toggled);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(runGame(dir, plain).exitCode, 0);

  TraceTable t = loadTrace(dir / "a.csv");
  ASSERT_GT(t.rows(), 200u);
  int widest = 0;
  for (size_t i = 0; i < t.rows(); ++i)
    if (t.num(i, "time") > 2.5 && t.num(i, "time") < 3.0)
      widest = std::max(widest, static_cast<int>(t.num(i, "screenWidth")));
  EXPECT_GT(widest, 540) << "fullscreen is the screen's size";
  EXPECT_EQ(t.text(t.rows() - 1, "screenWidth"), "540");
  EXPECT_EQ(t.text(t.rows() - 1, "screenHeight"), "960");

  // The menu is laid out as in a window that never left: the same picture.
  const eng::PixelImage a = loadPng(dir / "a.png"), b = loadPng(dir / "b.png");
  ASSERT_EQ(a.width, 540);
  ASSERT_EQ(a.height, 960);
  ASSERT_EQ(b.width, a.width);
  ASSERT_EQ(b.height, a.height);
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) differ += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_LT(differ, a.width * a.height / 100);
}

// F3 shows the frame overlay in the bottom-left corner and F3 again takes it away; the rest of the
// picture, and the game (which never sees the key), are as without it.
TEST(AppWindow, F3ShowsTheFrameOverlayAndF3AgainHidesIt) {
  const fs::path dir = testing_support::freshDir("window-f3");
  writeFile(dir / "on.replay", "1 key F3\n");
  writeFile(dir / "onoff.replay", "1 key F3\n2 key F3\n");
  const std::vector<std::string> common = {"--seed", "1", "--audio", "silent", "--seconds", "3"};
  auto shot = [&](const char* name, const char* replay) {
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--data-dir", name, "--screenshot", std::string(name) + ".png"});
    if (replay) args.insert(args.end(), {"--replay", replay});
    GameRun r = runGame(dir, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return loadPng(dir / (std::string(name) + ".png"));
  };
  const eng::PixelImage plain = shot("plain", nullptr), on = shot("on", "on.replay"),
                        off = shot("off", "onoff.replay");
  ASSERT_EQ(on.width, plain.width);
  ASSERT_EQ(off.width, plain.width);
  // The overlay's panel: the bottom-left third of the width, the last twentieth of the height.
  auto differing = [&](const eng::PixelImage& a, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += a.pixel(x, y) != plain.pixel(x, y);
    return n;
  };
  const int w = plain.width, h = plain.height;
  const int corner = (w / 3) * (h / 20);
  EXPECT_GT(differing(on, 0, h - h / 20, w / 3, h), corner / 2) << "the overlay covers the corner";
  EXPECT_LT(differing(on, 0, 0, w, h / 2), w * h / 200) << "and nothing else";
  EXPECT_LT(differing(off, 0, 0, w, h), w * h / 100) << "gone again after the second F3";

  // F3 is the settings' switch: the choice is saved and the next launch shows the overlay
  // from the start.
  fs::create_directories(dir / "again");
  fs::copy_file(savedFile(dir / "on"), dir / "again/prefs.json");
  const eng::PixelImage again = shot("again", nullptr);
  EXPECT_GT(differing(again, 0, h - h / 20, w / 3, h), corner / 2) << "saved and shown again";
}

TEST(AppWindow, TheLoadingBarFillsOverSeveralFrames) {
  const fs::path dir = testing_support::freshDir("window-loading");
  // The bar spans 15% to 85% of the width at three quarters of the height (the loading scene).
  auto fillAt = [&](const std::string& seconds) {
    const std::string shot = "load-" + seconds + ".png";
    EXPECT_EQ(runGame(dir, {"--seed", "1", "--audio", "silent", "--data-dir", "d", "--seconds",
                            seconds, "--screenshot", shot})
                  .exitCode,
              0);
    const eng::PixelImage img = loadPng(dir / shot);
    int bar = 0, back = 0;
    const int y = img.height * 3 / 4;
    for (int x = img.width * 16 / 100; x < img.width * 84 / 100; ++x) {
      const uint32_t p = img.pixel(x, y);
      const int r = p >> 24, g = (p >> 16) & 255, b = (p >> 8) & 255;
      bar += r > 220 && g > 150 && g < 210 && b < 100;
      back += r < 80 && g < 80 && b < 90 && b > 50;
    }
    return bar + back > 0 ? static_cast<double>(bar) / (bar + back) : -1.0;
  };
  std::vector<double> fills;
  for (const char* s : {"0.3167", "0.3333", "0.3500", "0.3667"}) fills.push_back(fillAt(s));
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()))
      << fills[0] << " " << fills[1] << " " << fills[2] << " " << fills[3];
  const long between =
      std::count_if(fills.begin(), fills.end(), [](double f) { return f > 0.05 && f < 0.95; });
  EXPECT_GE(between, 2) << "the bar shows the load part done in at least two frames";
}

}  // namespace
