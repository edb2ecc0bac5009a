// The look of the game kept as reference pictures in docs/reference: each case launches the real
// binary in a window as a player would (the menu, a run at 5 s and at 60 s, a tunnel, an enemy,
// the sky bonus, the shop, a game over) and compares its screenshot with the kept one, pixel by
// pixel, within a tolerance that lets a driver round a colour differently but not a change of
// look through. A change of look is a decision: run with STAMPEDE_UPDATE_REFERENCES=1 to write
// the new pictures over the kept ones, then look at them and commit them. A failed case leaves
// the new picture and a map of what differs beside each other in the test's directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/PixelImage.h"
#include "tests/support/TestDirs.h"

namespace {

namespace fs = std::filesystem;

struct Reference {
  const char* name;    // docs/reference/<name>.png
  const char* args;    // the flags after the window's size and data directory
  const char* replay;  // lines of a replay, or empty
  float seconds;       // when the picture is taken
};

// Seeds and times picked so that each picture shows what it is named after; the autopilot
// plays the runs, as a player would, without crashing.
const Reference kReferences[] = {
    {"menu", "--seed 3", "", 3.0f},
    {"run-5s", "--seed 1 --autopilot", "", 6.5f},
    {"run-60s", "--seed 1 --autopilot", "", 61.5f},
    {"tunnel", "--seed 3 --autopilot", "", 28.3f},
    {"enemy", "--seed 1 --autopilot", "", 52.8f},
    {"sky-bonus", "--seed 1", "1 press PLAY\n3 pickup PowerupBomb1\n", 7.5f},
    {"shop", "--seed 3", "2.5 press SHOP\n", 4.0f},
    {"game-over", "--seed 1", "1 press PLAY\n", 9.2f},
};

int run(const std::string& args) {
  const std::string cmd = std::string(STAMPEDE_BIN) + " " + args + " > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How far two pixels are apart: the largest difference of one channel.
int distance(const eng::PixelImage& a, const eng::PixelImage& b, int x, int y) {
  const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
  int d = 0;
  for (int shift = 8; shift <= 24; shift += 8)
    d = std::max(
        d, std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)));
  return d;
}

class ReferenceScreenshot : public ::testing::TestWithParam<Reference> {};

TEST_P(ReferenceScreenshot, LooksAsTheKeptPicture) {
  const Reference& r = GetParam();
  const fs::path dir = testing_support::freshDir(std::string("reference-") + r.name);
  std::string args = std::string("--windowed 540x960 --audio silent --data-dir ") +
                     (dir / "data").string() + " " + r.args + " --seconds " +
                     std::to_string(r.seconds) + " --screenshot " + (dir / "new.png").string();
  if (*r.replay) {
    std::ofstream(dir / "r.replay") << r.replay;
    args += " --replay " + (dir / "r.replay").string();
  }
  ASSERT_EQ(run(args), 0) << args;
  eng::PixelImage shot;
  std::string error;
  ASSERT_TRUE(eng::PixelImage::loadPng((dir / "new.png").string(), &shot, &error)) << error;

  const fs::path kept =
      fs::path(STAMPEDE_SOURCE) / "docs/reference" / (std::string(r.name) + ".png");
  if (const char* update = std::getenv("STAMPEDE_UPDATE_REFERENCES"); update && *update == '1') {
    fs::create_directories(kept.parent_path());
    fs::copy_file(dir / "new.png", kept, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << kept;
  }
  eng::PixelImage reference;
  ASSERT_TRUE(eng::PixelImage::loadPng(kept.string(), &reference, &error))
      << error << " (STAMPEDE_UPDATE_REFERENCES=1 writes it)";
  ASSERT_EQ(shot.width, reference.width);
  ASSERT_EQ(shot.height, reference.height);

  // Pixels more than a few steps apart are counted and painted red on a grey copy of the
  // reference; a handful of them (an edge rounded the other way) is fine, a change of look is not.
  constexpr int kStep = 24;
  constexpr double kMostDiffering = 0.01;
  eng::PixelImage map = reference;
  int differing = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      uint8_t* m = &map.rgba[(static_cast<size_t>(y) * map.width + x) * 4];
      const uint8_t grey = static_cast<uint8_t>((m[0] + m[1] + m[2]) / 6 + 64);
      const bool differs = distance(shot, reference, x, y) > kStep;
      differing += differs;
      m[0] = differs ? 255 : grey;
      m[1] = m[2] = differs ? 0 : grey;
      m[3] = 255;
    }
  const double share = static_cast<double>(differing) / (shot.width * shot.height);
  if (share > kMostDiffering) map.savePng((dir / "differs.png").string(), &error);
  EXPECT_LE(share, kMostDiffering)
      << differing << " pixels differ by more than " << kStep << " steps from " << kept
      << "; the new picture is " << (dir / "new.png") << ", what differs " << (dir / "differs.png");
}

INSTANTIATE_TEST_SUITE_P(Pictures, ReferenceScreenshot, ::testing::ValuesIn(kReferences),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
