// Coin lines: how many coins, where, at what pitch, and how they are borrowed from and
// handed back to the single-coin pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "pickups/Coin.h"
#include "pickups/CoinLine.h"
#include "platform/physics/Collider.h"
#include "presentation/Rotator.h"
#include "tests/pickups/PickupsFixture.h"

using pickups_fixture::PickupsWorld;
using R = CoinLine::CoinLineRefraction;

namespace {

// The leading comma lets this fragment follow the objects already in the fixture's scene list. The
// line stands at x 6, z 100, so a coin's local position differs from its world position.
constexpr const char* kLine =
    R"(, {"name": "Line", "position": [6, 0, 100], "components": [{"type": "CoinLine"}]})";

// lay() sets the three fields before doActive() because the layout is worked out there. Tests that
// lay several lines in one world call doDeactive() between them, so that each layout starts with
// no coins and a full pool.
struct LineWorld : PickupsWorld {
  LineWorld() : PickupsWorld(kLine) {}
  CoinLine* line() { return component<CoinLine>("Line"); }
  CoinLine* lay(float length, float spacing, R shape) {
    CoinLine* l = line();
    l->length = length;
    l->coinSpacing = spacing;
    l->coinLineRefraction = shape;
    l->doActive();
    return l;
  }
};

}  // namespace

TEST(CoinLineLayout, IntervalsAreLengthOverSpacingRoundedHalvesToEven) {
  struct Case {
    float length, spacing;
    int intervals;
  };
  // The 97.5 and 7.5 rows tell rounding to even apart from rounding halves up: 6.5 and 0.5 would
  // otherwise give 7 and 1. The 112.5 and 22.5 rows come out the same either way.
  const Case cases[] = {
      {100.f, 15.f, 7},   // the construction values: 8 coins
      {97.5f, 15.f, 6},   // 6.5 rounds down to even
      {112.5f, 15.f, 8},  // 7.5 rounds up to even
      {22.5f, 15.f, 2},   // 1.5
      {7.5f, 15.f, 0},    // exactly half a spacing: 0, one coin
      {7.f, 15.f, 0},     // shorter than half a spacing: one coin at the origin
  };
  LineWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " / " << c.spacing);
    CoinLine* l = w.lay(c.length, c.spacing, R::None);
    // coinCount holds intervals, not coins. With 7 intervals there are 8 coins, and lastAddedIndex
    // is 8, one past the index of the last coin.
    EXPECT_EQ(l->coinCount, c.intervals);
    ASSERT_EQ(l->coins.size(), static_cast<size_t>(c.intervals + 1));
    EXPECT_EQ(l->lastAddedIndex, c.intervals + 1);
    EXPECT_EQ(l->coins.front()->transform().localPosition(), glm::vec3(0.f));
    // A straight line's control points are evenly spaced, so its coins are too; the last
    // one lands at the end of the line.
    for (int k = 0; k <= c.intervals; ++k)
      EXPECT_NEAR(l->coins[k]->transform().localPosition().z,
                  c.length * k / std::max(c.intervals, 1), 1e-3f)
          << "coin " << k;
    l->doDeactive();
  }
}

// The scene gives the component no fields, so these are the values it is constructed with. 100 /
// 15 is 6.67, which rounds to 7 intervals.
TEST(CoinLineLayout, TheConstructionValuesGiveSevenIntervalsOfEightCoins) {
  LineWorld w;
  CoinLine* l = w.line();
  EXPECT_FLOAT_EQ(l->length, 100.f);
  EXPECT_FLOAT_EQ(l->coinSpacing, 15.f);
  EXPECT_EQ(l->coinLineRefraction, R::None);
  l->doActive();
  EXPECT_EQ(l->coinCount, 7);
  EXPECT_EQ(l->coins.size(), 8u);
  ASSERT_EQ(l->arc.size(), 4u);
  // Control points are local to the line: this one is at local z 100, which is world z 200 for a
  // line placed at z 100.
  EXPECT_EQ(l->arc[3], glm::vec3(0.f, 0.f, 100.f));
  EXPECT_EQ(w.freeCoins(), 300 - 8);
}

TEST(CoinLineLayout, EachShapeBendsThePathAsItsNameSays) {
  struct Case {
    R shape;
    float endX;      // x of the last coin
    float side;      // -1 left, +1 right, 0 straight ahead
    bool comesBack;  // a bulge, symmetric about the middle
  };
  const Case cases[] = {{R::None, 0.f, 0.f, false},
                        {R::LeftStraight, -6.6f, -1.f, false},
                        {R::RightStraight, 6.6f, 1.f, false},
                        {R::LeftCurved, 0.f, -1.f, true},
                        {R::RightCurved, 0.f, 1.f, true}};
  LineWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    CoinLine* l = w.lay(100.f, 15.f, c.shape);
    ASSERT_EQ(l->coins.size(), 8u);
    std::vector<glm::vec3> p;
    for (auto& coin : l->coins) p.push_back(coin->transform().localPosition());
    EXPECT_NEAR(p.back().x, c.endX, 1e-3f);
    float widest = 0.f;
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_FLOAT_EQ(p[k].y, 0.f);
      // Bending moves coins only in x; their z steps stay even. With 8 coins none sits at the
      // middle: coins 3 and 4 are at about 42.9 and 57.1.
      EXPECT_NEAR(p[k].z, 100.f * k / 7.f, 1e-3f);
      // Multiplying by side lets one comparison serve left and right. For a straight line the
      // product is 0 whatever x is, so that shape gets its own check on widest below.
      EXPECT_GE(p[k].x * c.side, -1e-4f) << "coin " << k << " is on the wrong side";
      widest = std::max(widest, std::abs(p[k].x));
      if (c.comesBack) {
        // Coin k is paired with coin 7 - k, for example 2 with 5; both must be equally far out.
        EXPECT_NEAR(p[k].x, p[p.size() - 1 - k].x, 1e-3f) << "coin " << k;
      }
      if (!c.comesBack && k > 0) {
        // A slanted line may only move further towards its side from one coin to the next, never
        // back.
        EXPECT_GE((p[k].x - p[k - 1].x) * c.side, -1e-4f) << "coin " << k;
      }
    }
    if (c.comesBack) {
      // The bulge is about a lane wide; the spline overshoots its control points a little.
      EXPECT_GT(widest, 6.f);
      EXPECT_LE(widest, 6.75f + 1e-3f);
    }
    if (c.side == 0.f) {
      EXPECT_EQ(widest, 0.f);
    }
    l->doDeactive();
  }
}

TEST(CoinLineLayout, NeighbouringCoinsSpinOutOfPhase) {
  LineWorld w;
  CoinLine* l = w.lay(100.f, 15.f, R::None);
  for (size_t k = 0; k < l->coins.size(); ++k) {
    eng::GameObject* mesh = l->coins[k]->findChild("coinMesh");
    ASSERT_NE(mesh, nullptr);
    // Each coin starts 35 degrees further round than the one before: coin 1 at 35, coin 3 at 105,
    // coin 7 at 245.
    EXPECT_LT(
        pickups_fixture::angleBetween(mesh->transform().rotation(), eng::yawDegrees(35.f * k)),
        0.05f)
        << "coin " << k;
    EXPECT_TRUE(mesh->getComponent<Rotator>()->enabled());
  }
  // The spin runs with the physics steps while the coin is placed.
  const glm::quat before = l->coins[0]->findChild("coinMesh")->transform().rotation();
  // Several frames are stepped because a single short frame may contain no physics step, and then
  // nothing would turn.
  w.world.step(30);
  EXPECT_GT(pickups_fixture::angleBetween(
                l->coins[0]->findChild("coinMesh")->transform().rotation(), before),
            1.f);
}

TEST(CoinLinePitch, AStraightLinePlaysOnePitchABentOneRisesFromOneToOnePointFour) {
  LineWorld w;
  for (R shape : {R::None, R::LeftStraight, R::RightCurved}) {
    SCOPED_TRACE(static_cast<int>(shape));
    CoinLine* l = w.lay(100.f, 15.f, shape);
    for (size_t k = 0; k < l->coins.size(); ++k) {
      // A pitch of 0 means the formation set none; the pickup then plays the sound at 1. On a bent
      // line coin 3 gets 1 + 0.4 * 3 / 7, about 1.17, and the last coin 1.4.
      const float expected = shape == R::None ? 0.f : 1.f + 0.4f * k / 7.f;
      EXPECT_NEAR(l->coins[k]->getComponent<Coin>()->audioPitch, expected, 1e-5f) << "coin " << k;
    }
    l->doDeactive();
  }
}

TEST(CoinLinePool, BorrowedCoinsAreMarkedAndChildrenOfTheLineReturnedOnesAreParkedAndIdle) {
  LineWorld w;
  CoinLine* l = w.lay(100.f, 15.f, R::LeftCurved);
  // The pointers are copied out first because doDeactive() empties the line's list, and the coins
  // are examined after that.
  std::vector<eng::GameObject*> coins = pickups_fixture::objects(l->coins);
  // A coin borrowed twice would appear once in the set and make it smaller than the list.
  std::set<eng::GameObject*> distinct(coins.begin(), coins.end());
  EXPECT_EQ(distinct.size(), coins.size());
  for (eng::GameObject* c : coins) {
    EXPECT_TRUE(pickups_fixture::positioned(c));
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(c->transform().parent(), &w.world.find("Line")->transform());
  }
  // The magnet switches the trigger of a coin it pulls in off; handing back switches it on.
  eng::Collider* trigger = coins[2]->findChild("trigger")->getComponent<eng::Collider>();
  trigger->setEnabled(false);

  l->doDeactive();
  EXPECT_TRUE(l->coins.empty());
  EXPECT_TRUE(l->arc.empty());
  // A line clears its count when handed back, whereas CoinCurve keeps its own.
  EXPECT_EQ(l->coinCount, 0);
  EXPECT_EQ(l->lastAddedIndex, 0);
  for (eng::GameObject* c : coins) {
    EXPECT_FALSE(pickups_fixture::positioned(c));
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->transform().parent(), &w.poolRoot()->transform());
    EXPECT_EQ(c->transform().position(), w.gen()->rootPos);
    EXPECT_TRUE(c->findChild("trigger")->getComponent<eng::Collider>()->enabled());
    EXPECT_FALSE(c->findChild("coinMesh")->getComponent<Rotator>()->enabled());
  }
  EXPECT_EQ(w.freeCoins(), 300);
}

// Pickup moves the coin to the pool's root and place but leaves it marked as positioned. That
// mark, not its parent or place, shows that it is still borrowed.
TEST(CoinLinePool, ACollectedCoinStaysBorrowedUntilItsLineIsHandedBack) {
  LineWorld w;
  CoinLine* l = w.lay(100.f, 15.f, R::None);
  eng::GameObject* collected = l->coins[3].get();
  collected->getComponent<Coin>()->pickUp();
  EXPECT_TRUE(pickups_fixture::positioned(collected));
  EXPECT_TRUE(collected->activeSelf());
  EXPECT_EQ(collected->transform().parent(), &w.poolRoot()->transform());
  EXPECT_EQ(collected->transform().position(), w.gen()->rootPos);

  // Draining the pool never hands the collected coin out.
  std::vector<eng::GameObject*> drained;
  while (eng::GameObject* c =
             w.gen()->getRandomTrackObjectByType(TrackObject::ObjectType::PointsSingle))
    drained.push_back(c);
  // 300 coins less the 8 the line holds, the collected one among them.
  EXPECT_EQ(drained.size(), 292u);
  EXPECT_EQ(std::count(drained.begin(), drained.end(), collected), 0);

  l->doDeactive();
  EXPECT_FALSE(pickups_fixture::positioned(collected));
  EXPECT_FALSE(collected->activeSelf());
  // Only the line's 8 coins come back; the 292 drained ones are still out.
  EXPECT_EQ(w.freeCoins(), 8);
}

TEST(CoinLinePool, AnEmptyPoolSkipsCoinsWithoutAdvancing) {
  LineWorld w;
  // 400 intervals ask for 401 coins of a pool of 300.
  CoinLine* l = w.lay(6000.f, 15.f, R::None);
  // coinCount keeps the 400 intervals asked for, while lastAddedIndex counts only coins really
  // placed. Coins equal intervals plus one only while the pool lasts.
  EXPECT_EQ(l->coinCount, 400);
  EXPECT_EQ(l->coins.size(), 300u);
  EXPECT_EQ(l->lastAddedIndex, 300);
  EXPECT_EQ(w.freeCoins(), 0);
  l->doDeactive();
  EXPECT_EQ(w.freeCoins(), 300);
}

TEST(CoinLineErrors, BadSpacingIsReportedAndLaysOneCoin) {
  LineWorld w;
  // Length over a spacing of 0 has no usable interval count, so the line falls back to 0
  // intervals, which still lays one coin.
  CoinLine* l = w.lay(100.f, 0.f, R::None);
  EXPECT_TRUE(w.world.log().contains("CoinLine on \"Line\": coinSpacing must be above 0"));
  EXPECT_EQ(l->coinCount, 0);
  EXPECT_EQ(l->coins.size(), 1u);
}

TEST(CoinLineErrors, WithoutATrackGeneratorNothingIsLaidOut) {
  // A bare world is used here because PickupsWorld brings a track generator with it.
  testing_support::TestWorld world("coin-line-alone");
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "T", "objects": [
      {"name": "Line", "components": [{"type": "CoinLine"}]}]})"));
  CoinLine* l = world.find("Line")->getComponent<CoinLine>();
  l->doActive();
  EXPECT_TRUE(l->coins.empty());
  EXPECT_TRUE(l->arc.empty());
  EXPECT_EQ(l->coinCount, 0);
  l->doDeactive();  // nothing to hand back
}
