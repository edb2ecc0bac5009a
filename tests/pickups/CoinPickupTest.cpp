// Collecting a coin: parked at once, one coin to the run, the sparkle at the runner, the coin
// sound at the pitch its formation gave it; and the runner collecting a whole line by running
// through it.
#include <gtest/gtest.h>

#include "pickups/Coin.h"
#include "pickups/CoinLine.h"
#include "platform/core/Engine.h"
#include "tests/pickups/PickupsFixture.h"
#include "tests/runner/RunnerFixture.h"

using pickups_fixture::PickupsWorld;
using R = CoinLine::CoinLineRefraction;

namespace {
constexpr const char* kLine =
    R"(, {"name": "Line", "position": [0, 0, 100], "components": [{"type": "CoinLine"}]})";
}  // namespace

TEST(CoinPickup, EachPickupParksTheCoinCountsOneAndPlaysTheFormationsPitch) {
  struct Case {
    R shape;
    bool rising;
  };
  for (const Case& c : {Case{R::None, false}, Case{R::LeftCurved, true}}) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    PickupsWorld w(kLine);
    CoinLine* l = w.component<CoinLine>("Line");
    l->coinLineRefraction = c.shape;
    l->doActive();
    ASSERT_EQ(l->coins.size(), 8u);
    const int before = w.score()->currentCoins;
    eng::GameObject* effects = w.world.find("EffetcsRoot");
    for (size_t k = 0; k < l->coins.size(); ++k) {
      Coin* coin = l->coins[k]->getComponent<Coin>();
      w.coinSound()->pitch = 0.25f;  // anything the pickup must overwrite
      coin->pickUp();
      if (k == 0) {
        EXPECT_EQ(effects->transform().childCount(), 1) << "the coin sparkle at the runner";
      }
      EXPECT_NEAR(w.coinSound()->pitch, c.rising ? 1.f + 0.4f * k / 7.f : 1.f, 1e-5f)
          << "coin " << k;
      EXPECT_TRUE(w.coinSound()->isPlaying());
      EXPECT_FLOAT_EQ(coin->audioPitch, 0.f);
      EXPECT_EQ(coin->transform().position(), w.gen()->rootPos);
    }
    EXPECT_EQ(w.score()->currentCoins, before + 8);
    // A second touch of the same coin before it is handed back plays at pitch 1.
    l->coins[7]->getComponent<Coin>()->pickUp();
    EXPECT_FLOAT_EQ(w.coinSound()->pitch, 1.f);
  }
}

TEST(CoinPickup, ARunnerRunningThroughALineCollectsEveryCoin) {
  testing_support::TestWorld world("coin-run");
  const std::string extra = R"(,
    {"name": "Pool", "components": [{"type": "TrackGenerator", "enabled": false,
       "trackObjects": [{"template": "objects/coin"}]}]},
    {"name": "TracksRoot"}, {"name": "TrackObjectsRoot"},
    {"name": "Score", "components": [{"type": "Achievements"}]},
    {"name": "Line", "position": [0, 0, 30], "components": [{"type": "CoinLine", "length": 60}]})";
  Controller* runner = runner_fixture::startRun(world, extra);
  ASSERT_NE(runner, nullptr);
  CoinLine* l = world.find("Line")->getComponent<CoinLine>();
  l->doActive();
  ASSERT_EQ(l->coins.size(), 5u);  // 60 / 15: four intervals
  const int before = Achievements::Instance()->currentCoins;
  world.run(3.0);  // about 120 units at the starting speed
  ASSERT_GT(world.find("Player")->transform().position().z, 100.f);
  EXPECT_EQ(Achievements::Instance()->currentCoins - before, 5);
  for (auto& coin : l->coins) {
    EXPECT_EQ(coin->transform().position(), TrackGenerator::Instance()->rootPos);
    EXPECT_TRUE(coin->getComponent<TrackObject>()->positioned);  // still the line's
  }
}
