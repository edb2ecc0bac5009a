// The advert component: it counts the starts of the game, outlives scene loads (a reloaded
// scene's copy removes itself), keeps one advert loading, shows it when asked once it has
// loaded and loads the next; the score keeper's count-down entry point asks it directly; on the
// real main scene a house advert comes after every third game over and the back key closes it.
#include <gtest/gtest.h>

#include <string>

#include "adverts/AdvertController.h"
#include "adverts/gascr.h"
#include "base/GameGlobals.h"
#include "game_flow/GameOptions.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/HouseAdvertProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"
#include "scoring/Achievements.h"
#include "shop/DialogWindow.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

namespace {

// A seed whose house adverts' first `n` loads all finish (some seeds let one fail).
uint32_t seedWithLoads(int n) {
  for (uint32_t seed = 1;; ++seed) {
    eng::HouseAdvertProvider p(seed);
    eng::LogCapture quiet;
    int good = 0;
    for (int i = 0; i < n; ++i) {
      p.load(eng::AdvertRequest::Builder().Build());
      good += quiet.count("will not load") == 0;
    }
    if (good == n) return seed;
  }
}

const char* kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "Achievements", "gascrr": {"ref": "/gascr"}}]},
  {"name": "Ads", "components": [{"type": "AdvertController", "disableAdverts": true}]},
  {"name": "gascr", "components": [{"type": "gascr"}]}]})";

struct GascrTest : ::testing::Test {
  testing_support::TestWorld world{"gascr"};
  GascrTest() { eng::Advertising::reset(); }
  ~GascrTest() override { eng::Advertising::reset(); }
  void house() {
    eng::Advertising::setUnitId("house");
    eng::Advertising::setSeed(seedWithLoads(4));
  }
  void frames(double seconds) { world.step(static_cast<int>(seconds * 60 + 0.5)); }
  bool showing() { return world.find("HouseAdvertCanvas") != nullptr; }
};

TEST_F(GascrTest, EachStartCountsInReview) {
  for (int before : {0, 5}) {
    SCOPED_TRACE(before);
    testing_support::TestWorld w("gascr-review");
    if (before) eng::Prefs::setInt("review", before);
    ASSERT_TRUE(w.loadSceneText(kScene));
    w.step();
    EXPECT_EQ(eng::Prefs::getInt("review", 0), before ? before + 1 : 2);
    EXPECT_TRUE(eng::Advertising::initialised());
  }
}

TEST_F(GascrTest, OutlivesSceneLoadsAndTheCopyOfAReloadedSceneGoesWithoutCounting) {
  ASSERT_TRUE(world.loadSceneText(kScene));
  world.step();
  gascr* first = gascr::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad());
  ASSERT_TRUE(world.loadSceneText(kScene));
  world.step(2);
  EXPECT_EQ(gascr::Instance(), first);
  int copies = 0;
  for (eng::GameObject* r : world.engine().roots()) copies += r->getComponent<gascr>() != nullptr;
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(eng::Prefs::getInt("review", 0), 2);
}

TEST_F(GascrTest, ShowsALoadedAdvertAndAlwaysLoadsTheNext) {
  house();
  ASSERT_TRUE(world.loadSceneText(kScene));
  world.step();
  gascr* g = gascr::Instance();
  frames(0.5);
  ASSERT_TRUE(g->interstitial);
  EXPECT_FALSE(g->interstitial->IsLoaded());
  const eng::InterstitialAdvert* loading = g->interstitial.get();
  g->playsss();
  EXPECT_FALSE(showing()) << "not loaded yet: nothing shown";
  EXPECT_NE(g->interstitial.get(), loading) << "a fresh one started";
  frames(1.3);
  EXPECT_TRUE(g->interstitial->IsLoaded());
  g->playsss();
  EXPECT_TRUE(showing());
  EXPECT_FALSE(g->interstitial->IsLoaded()) << "the next is on its way";
  frames(1.3);
  EXPECT_TRUE(g->interstitial->IsLoaded());
}

TEST_F(GascrTest, TheCountDownEntryPointShowsTheAdvertEvenWithAnnouncementsOff) {
  house();
  ASSERT_TRUE(world.loadSceneText(kScene));
  world.step();
  frames(1.3);
  ASSERT_TRUE(world.find("Ads")->getComponent<AdvertController>()->disableAdverts);
  ASSERT_TRUE(eng::callOperation(world.find("Game"), "coundDownScore", {}));
  EXPECT_TRUE(showing());
}

TEST_F(GascrTest, OnTheGameAHouseAdvertComesAfterEveryThirdGameOverAndTheBackKeyClosesIt) {
  house();
  GameOptions::get() = GameOptions{};
  eng::Prefs::setInt("firstStart", 1);
  eng::Prefs::setInt("tutorial", 1);
  world.setScreenSize(540, 960);
  ASSERT_TRUE(world.loadScene("Main"));
  world.step(3);
  ASSERT_EQ(GameGlobals::Instance()->currentGameState, "OnOpeningScene");
  for (int gameOver = 1; gameOver <= 9; ++gameOver) {
    SCOPED_TRACE(gameOver);
    frames(1.3);  // time for the next advert to load
    // What the game-over state does about adverts.
    ASSERT_TRUE(eng::callOperation(world.find("Adverts"), "showAdvertOnGameOver", {}));
    world.step();
    EXPECT_EQ(showing(), gameOver % 3 == 0);
    if (!showing()) continue;
    // It covers the menu: a press on PLAY lands on the advert.
    shop_test::tap(world, "UI/Menu/PlayButton");
    world.step();
    EXPECT_EQ(GameGlobals::Instance()->currentGameState, "OnOpeningScene");
    // The back key on the menu closes the advert and asks nothing.
    world.pressKey("Escape");
    world.step();
    world.releaseKey("Escape");
    world.step();
    EXPECT_FALSE(showing());
    EXPECT_FALSE(DialogWindow::Instance()->isAsking()) << "no quit question behind it";
    world.step(60);  // the back key rests for 50 frames
  }
}

}  // namespace
