// The advertising layer: a build without adverts never loads one; the house advert loads about
// a second after it starts (in unscaled time), fails now and then as its seed says, shows once,
// offers its close button after two seconds even while the game stands still, and goes away on
// that button or on the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ads/Advertising.h"
#include "platform/ads/HouseAdvert.h"
#include "platform/ads/HouseAdvertProvider.h"
#include "platform/ads/InterstitialAdvert.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

using eng::AdvertRequest;
using eng::HouseAdvertProvider;

namespace {

struct AdsTest : ::testing::Test {
  testing_support::TestWorld world{"ads"};
  AdsTest() { eng::Advertising::reset(); }
  ~AdsTest() override { eng::Advertising::reset(); }
  void SetUp() override {
    ASSERT_TRUE(world.loadSceneText(R"({"objects": [{"name": "Ground"}]})"));
  }
  // Steps frames of 1/60 s whatever the time scale says.
  void frames(double seconds) { world.step(static_cast<int>(seconds * 60 + 0.5)); }
  eng::GameObject* advert() { return world.find("HouseAdvertCanvas"); }
  static HouseAdvertProvider::Settings sure() {
    HouseAdvertProvider::Settings s;
    s.failChance = 0.f;
    return s;
  }
};

TEST_F(AdsTest, WithoutAdvertsNothingEverLoadsAndAnUnknownUnitIsNamed) {
  for (const char* unit : {"none", "banner"}) {
    SCOPED_TRACE(unit);
    eng::Advertising::reset();
    eng::Advertising::setUnitId(unit);
    bool done = false;
    eng::Advertising::initialise([&] { done = true; });
    EXPECT_TRUE(done);
    eng::InterstitialAdvert ad(eng::Advertising::unitId());
    ad.LoadAd(AdvertRequest::Builder().Build());
    frames(5.0);
    EXPECT_FALSE(ad.IsLoaded());
    ad.Show();
    world.step();
    EXPECT_FALSE(eng::Advertising::isShowing());
    EXPECT_EQ(advert(), nullptr);
  }
  EXPECT_EQ(world.log().count("no provider serves the advert unit \"banner\""), 1);
  EXPECT_FALSE(world.log().contains("\"none\""));
}

TEST_F(AdsTest, AHouseAdvertLoadsAboutASecondLaterInUnscaledTimeAndShowsOnce) {
  HouseAdvertProvider p(3, sure());
  eng::Time::setTimeScale(0.f);  // the game stands still; the load does not
  const auto ticket = p.load(AdvertRequest::Builder().Build());
  frames(0.74);
  EXPECT_FALSE(p.isLoaded(ticket)) << "no sooner than 0.75 s";
  frames(0.52);
  EXPECT_TRUE(p.isLoaded(ticket)) << "by 1.25 s";
  ASSERT_TRUE(p.show(ticket));
  eng::GameObject* a = advert();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(p.shownAdvert(), a);
  EXPECT_TRUE(p.isShowing());
  EXPECT_FALSE(p.isLoaded(ticket));
  EXPECT_FALSE(p.show(ticket)) << "an advert shows once";
  auto* h = a->getComponent<eng::HouseAdvert>();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->pageCount(), 3);
  EXPECT_GE(h->shownPage(), 0);
  // Its panel is a top-level child of its own canvas, named so that a trace can spot it.
  EXPECT_NE(a->findChild("HouseAdvert"), nullptr);
  eng::Time::setTimeScale(1.f);
}

TEST_F(AdsTest, SomeLoadsFailAsTheSeedSaysAndAFailedLoadNeverFinishes) {
  // Which of 200 loads finish, eight at a time.
  auto pattern = [&](uint32_t seed) {
    HouseAdvertProvider p(seed);
    std::vector<bool> loaded;
    for (int batch = 0; batch < 25; ++batch) {
      std::vector<eng::AdvertProvider::Ticket> tickets;
      for (int i = 0; i < 8; ++i) tickets.push_back(p.load(AdvertRequest::Builder().Build()));
      frames(1.3);
      for (auto t : tickets) loaded.push_back(p.isLoaded(t));
      if (batch == 0) {
        frames(5.0);
        for (size_t i = 0; i < tickets.size(); ++i)
          EXPECT_EQ(p.isLoaded(tickets[i]), loaded[i]) << "a failed load stays unloaded";
      }
    }
    return loaded;
  };
  const std::vector<bool> a = pattern(7), b = pattern(7), c = pattern(8);
  EXPECT_EQ(a, b) << "the same seed, the same failures";
  EXPECT_NE(a, c);
  const long failed = std::count(a.begin(), a.end(), false);
  EXPECT_GE(failed, 12) << "now and then";
  EXPECT_LE(failed, 52);
  EXPECT_EQ(world.log().count("will not load"),
            failed + std::count(b.begin(), b.end(), false) + std::count(c.begin(), c.end(), false));
}

TEST_F(AdsTest, TheCloseButtonComesAfterTwoSecondsEvenWhileTheGameStandsStill) {
  world.setScreenSize(540, 960);
  HouseAdvertProvider p(3, sure());
  const auto ticket = p.load(AdvertRequest::Builder().Build());
  frames(1.3);
  ASSERT_TRUE(p.show(ticket));
  auto* h = advert()->getComponent<eng::HouseAdvert>();
  eng::Time::setTimeScale(0.f);
  frames(1.9);
  EXPECT_FALSE(h->closeOffered());
  frames(0.15);
  EXPECT_TRUE(h->closeOffered());
  eng::Time::setTimeScale(1.f);
  shop_test::tap(world, "HouseAdvertCanvas/HouseAdvert/CloseButton");
  world.step();
  EXPECT_EQ(advert(), nullptr);
  EXPECT_FALSE(p.isShowing());
}

TEST_F(AdsTest, TheBackKeyClosesTheAdvertOnScreenAndNothingElse) {
  eng::Advertising::setUnitId("house");
  eng::Advertising::setSeed(3);
  EXPECT_FALSE(eng::Advertising::closeShown()) << "nothing to close";
  // Loads until one finishes (the seed may let a load fail).
  for (int i = 0; i < 10 && !eng::Advertising::isShowing(); ++i) {
    eng::InterstitialAdvert ad("house");
    ad.LoadAd(AdvertRequest::Builder().Build());
    frames(1.3);
    ad.Show();
  }
  ASSERT_TRUE(eng::Advertising::isShowing());
  EXPECT_TRUE(eng::Advertising::closeShown());
  EXPECT_FALSE(eng::Advertising::isShowing());
  world.step();
  EXPECT_EQ(advert(), nullptr);
  EXPECT_FALSE(eng::Advertising::closeShown());
}

}  // namespace
