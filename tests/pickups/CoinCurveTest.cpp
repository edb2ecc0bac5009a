// Coin arcs: the jump at the runner's speed decides their length and count, the obstacle
// their place; a placed arc follows a later speed every 2001 physics steps.
#include <gtest/gtest.h>

#include <cmath>

#include "pickups/Coin.h"
#include "pickups/CoinCurve.h"
#include "tests/pickups/PickupsFixture.h"

using pickups_fixture::PickupsWorld;

namespace {

// The arc stands in the piece's object list beside the barrier it spans.
constexpr const char* kPiece = R"(, {"name": "Piece", "position": [0, 0, 400], "children": [
  {"name": "trackObjects", "children": [
    {"name": "barrier", "position": [0, 0, 50]},
    {"name": "Arc", "position": [6, 0.5, 10], "components": [
       {"type": "CoinCurve", "offsetObject": {"ref": "../barrier"}}]}]}]})";

struct ArcWorld : PickupsWorld {
  ArcWorld() : PickupsWorld(kPiece) {}
  CoinCurve* arc() { return component<CoinCurve>("Piece/trackObjects/Arc"); }
  // Jump length at speed v with the runner's construction values (gravity 100, height 10), plus 2.
  static float arcLength(float v) { return v * std::sqrt(2000.f) / 50.f + 2.f; }
};

}  // namespace

TEST(CoinCurveLayout, TheJumpAtTheRunnersSpeedSetsLengthCountAndApexOverTheObstacle) {
  struct Case {
    float speed;
    int coins;
  };
  const Case cases[] = {{40.f, 6}, {50.f, 8}, {65.f, 10}};
  ArcWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    w.runner()->currentLevelSpeed = c.speed;
    CoinCurve* a = w.arc();
    a->doActive();
    EXPECT_TRUE(a->isActive);
    const float L = ArcWorld::arcLength(c.speed);
    ASSERT_EQ(a->coins.size(), static_cast<size_t>(c.coins));
    EXPECT_EQ(a->coinCount, c.coins - 1);
    // The formation keeps its x and y and starts half an arc before the barrier.
    const glm::vec3 at = a->transform().localPosition();
    EXPECT_FLOAT_EQ(at.x, 6.f);
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_NEAR(at.z, 50.f - L / 2.f, 1e-3f);
    const float barrierZ = w.world.find("Piece/trackObjects/barrier")->transform().position().z;
    float sumZ = 0.f, top = 0.f;
    for (auto& coin : a->coins) {
      const glm::vec3 p = coin->transform().position();
      sumZ += p.z;
      top = std::max(top, p.y - 0.5f);
    }
    EXPECT_NEAR(a->coins.front()->transform().position().z, barrierZ - L / 2.f, 1e-3f);
    EXPECT_NEAR(a->coins.back()->transform().position().z, barrierZ + L / 2.f, 1e-2f);
    EXPECT_NEAR(a->coins.back()->transform().localPosition().y, 0.f, 1e-3f);
    // Symmetric about the barrier, its top close under the jump height.
    EXPECT_NEAR(sumZ / c.coins, barrierZ, 1e-2f);
    EXPECT_LE(top, 10.f + 1e-3f);
    EXPECT_GT(top, 8.f);
    // Every arc plays a rising scale from 1 to 1.4.
    EXPECT_FLOAT_EQ(a->coins.front()->getComponent<Coin>()->audioPitch, 1.f);
    EXPECT_NEAR(a->coins.back()->getComponent<Coin>()->audioPitch, 1.4f, 1e-5f);
    a->doDeactive();
    EXPECT_FALSE(a->isActive);
    EXPECT_TRUE(a->coins.empty());
    EXPECT_TRUE(a->arc.empty());
    EXPECT_EQ(a->coinCount, c.coins - 1);  // kept after deactivation
    EXPECT_EQ(w.freeCoins(), 300);
  }
}

TEST(CoinCurveLayout, BeforeTheFirstRunTheArcIsLaidForTheStartingSpeed) {
  struct Case {
    float accelerationTime, expectedSpeed;
    int coins;
  };
  // The acceleration starts at 40 and ends at 65; without an acceleration time it is at its end.
  const Case cases[] = {{200.f, 40.f, 6}, {0.f, 65.f, 10}};
  ArcWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accelerationTime);
    w.runner()->currentLevelSpeed = 0.f;
    w.runner()->speed.accelerationTime = c.accelerationTime;
    w.arc()->doActive();
    EXPECT_FLOAT_EQ(w.runner()->currentLevelSpeed, c.expectedSpeed);
    EXPECT_EQ(w.arc()->coins.size(), static_cast<size_t>(c.coins));
    w.arc()->doDeactive();
  }
}

TEST(CoinCurveRefresh, APlacedArcFollowsTheRunnersSpeedAfter2000StepsWithoutBorrowing) {
  ArcWorld w;
  w.runner()->currentLevelSpeed = 40.f;
  CoinCurve* a = w.arc();
  a->doActive();
  ASSERT_EQ(a->coins.size(), 6u);
  std::vector<glm::vec3> before;
  for (auto& c : a->coins) before.push_back(c->transform().localPosition());
  w.runner()->currentLevelSpeed = 50.f;

  // Frames of half a fixed step: at most one physics step each, so the count is exact.
  eng::TimeState& time = w.world.engine().timeState();
  const int start = time.fixedStepCount;
  while (time.fixedStepCount - start < CoinCurve::kRefreshSteps) w.world.step(1, 0.01);
  EXPECT_EQ(a->refreshTime, 2000);
  for (size_t i = 0; i < a->coins.size(); ++i)
    EXPECT_EQ(a->coins[i]->transform().localPosition(), before[i]);

  while (time.fixedStepCount - start < CoinCurve::kRefreshSteps + 1) w.world.step(1, 0.01);
  EXPECT_EQ(a->refreshTime, 0);
  const float L = ArcWorld::arcLength(50.f);
  EXPECT_NEAR(a->transform().localPosition().z, 50.f - L / 2.f, 1e-3f);
  // The same six coins, spaced for the seven intervals of the longer jump: the last sits short
  // of the end; coinCount keeps the count of the first layout.
  ASSERT_EQ(a->coins.size(), 6u);
  EXPECT_EQ(a->coinCount, 5);
  EXPECT_EQ(a->coins[0]->transform().localPosition(), glm::vec3(0.f));
  for (size_t i = 1; i < a->coins.size(); ++i)
    EXPECT_NEAR(a->coins[i]->transform().localPosition().z, L * i / 7.f, 1e-3f) << "coin " << i;
  EXPECT_EQ(w.freeCoins(), 300 - 6);

  // The count carries over placements: a new layout does not restart it.
  w.world.step(10, 0.01);
  const int counted = a->refreshTime;
  EXPECT_GT(counted, 0);
  a->doDeactive();
  a->doActive();
  EXPECT_EQ(a->refreshTime, counted);
}

TEST(CoinCurveRefresh, AnArcWithoutCoinsDoesNotCount) {
  ArcWorld w;
  CoinCurve* a = w.arc();
  a->isActive = true;
  w.world.step(20);
  EXPECT_EQ(a->refreshTime, 0);
}
