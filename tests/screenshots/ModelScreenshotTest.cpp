// The models on screen, through the real stampede binary: the shop with its three previews, and
// a scene of the game's own templates where a beaten enemy lies on the ground while animals
// gallop past, taken twice 0.2 s apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/render/PixelImage.h"
#include "tests/support/TestDirs.h"

namespace {

namespace fs = std::filesystem;

int run(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + std::string(STAMPEDE_BIN) + " " + args + " > /dev/null 2>&1";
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
      n += match(at(img, x, y), x, y);
  return n;
}

eng::PixelImage load(const fs::path& p) {
  eng::PixelImage img;
  std::string error;
  EXPECT_TRUE(eng::PixelImage::loadPng(p.string(), &img, &error)) << error;
  return img;
}

TEST(ModelScreenshot, TheShopShowsThreeCharactersEachInItsOwnColours) {
  auto dir = testing_support::freshDir("shot-shop");
  // The menu is up by 2.5 s; SHOP sits left of the runner, centred at (108, 672).
  std::ofstream(dir / "shop.replay") << "2.5 tap 108 672\n";
  ASSERT_EQ(run("--data-dir " + (dir / "data").string() +
                " --seed 3 --audio silent --seconds 4 --replay " + (dir / "shop.replay").string() +
                " --screenshot " + (dir / "shop.png").string()),
            0);
  eng::PixelImage img = load(dir / "shop.png");
  ASSERT_EQ(img.width, 540);
  struct Card {
    const char* name;
    float x0, x1;
    bool (*colour)(Rgb);
  };
  const Card cards[] = {
      {"Zed's blue shirt", 0.03f, 0.31f, [](Rgb c) { return c.b > c.r + 80 && c.b > c.g + 20; }},
      {"Tovo's green hoodie", 0.36f, 0.64f, [](Rgb c) { return c.g > c.r + 50 && c.g > c.b + 20; }},
      // Red, not the orange of Tovo's cap where the sun lights it.
      {"Ferno's red jacket", 0.69f, 0.97f,
       [](Rgb c) { return c.r > c.g + 90 && c.r > c.b + 110 && c.g * 5 < c.r * 2; }}};
  for (const Card& k : cards) {
    // Each preview in its own card's stage, and not in the others'.
    for (const Card& other : cards) {
      const int n =
          count(img, other.x0, 0.2f, other.x1, 0.68f, [&](Rgb c, int, int) { return k.colour(c); });
      if (&other == &k)
        EXPECT_GT(n, 1500) << k.name;
      else
        EXPECT_LT(n, 300) << k.name << " in " << other.name << "'s card";
    }
  }
}

class ShowcaseScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = testing_support::freshDir("shot-showcase");
    // The game's content with the showcase in place of the main scene.
    fs::copy(STAMPEDE_CONTENT_SOURCE, dir / "content", fs::copy_options::recursive);
    fs::copy_file(fs::path(STAMPEDE_SOURCE) / "tests/screenshots/showcase.scene.json",
                  dir / "content/scenes/Main.scene.json", fs::copy_options::overwrite_existing);
    for (const char* t : {"3.0", "3.2"})
      ASSERT_EQ(
          run("--data-dir " + (dir / "data").string() + " --seed 3 --audio silent --seconds " + t +
                  " --screenshot " + (dir / (std::string("show") + t + ".png")).string(),
              "STAMPEDE_CONTENT=" + (dir / "content").string()),
          0);
  }
  static inline fs::path dir;
};

TEST_F(ShowcaseScreenshot, TheBeatenEnemyLiesOnTheGround) {
  eng::PixelImage img = load(dir / "show3.0.png");
  auto croco = [](Rgb c, int, int) { return c.g > c.r + 40 && c.g > c.b + 40; };
  // Lying in front, its green head, hands and feet stay below the animals' backs.
  EXPECT_GT(count(img, 0.1f, 0.5f, 0.7f, 0.7f, croco), 800);
  EXPECT_LT(count(img, 0.1f, 0.2f, 0.7f, 0.49f, croco), 20) << "nothing of it stands up";
}

TEST_F(ShowcaseScreenshot, TheAnimalsLegsMoveWithinAFifthOfASecond) {
  eng::PixelImage a = load(dir / "show3.0.png"), b = load(dir / "show3.2.png");
  ASSERT_EQ(a.width, b.width);
  auto differs = [&](Rgb c, int x, int y) {
    Rgb d = at(b, x, y);
    return std::abs(c.r - d.r) + std::abs(c.g - d.g) + std::abs(c.b - d.b) > 60;
  };
  // The band of the legs, between the bellies and the hooves of the zebra and the lion.
  EXPECT_GT(count(a, 0.1f, 0.46f, 0.95f, 0.55f, differs), 1500);
  // The sky does not change.
  EXPECT_EQ(count(a, 0.f, 0.f, 1.f, 0.2f, differs), 0);
}

}  // namespace
