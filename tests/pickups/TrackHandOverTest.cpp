// Formations on a laid piece: the track hands the placeholder's settings to the pooled copy
// and activates it, and recycling the piece hands every borrowed coin back.
#include <gtest/gtest.h>

#include "pickups/CoinCurve.h"
#include "pickups/CoinLine.h"
#include "pickups/MovingCoin.h"
#include "platform/core/Engine.h"
#include "tests/pickups/PickupsFixture.h"

using pickups_fixture::PickupsWorld;
using T = TrackObject::ObjectType;

namespace {

// The text opens with a comma because it continues the object list of a larger scene. With the
// piece at z 200, the line stands at z 220, the arc's placeholder at 260, the barrier at 280 and
// the moving line at 320; the expected positions below come from these sums.
constexpr const char* kPiece = R"(, {"name": "Piece", "position": [0, 0, 200], "children": [
  {"name": "trackObjects", "children": [
    {"name": "line", "position": [-6, 0, 20], "components": [
       {"type": "TrackObject", "objectType": "PointsLine", "placeHolder": true},
       {"type": "CoinLine", "length": 45, "coinSpacing": 15, "coinLineRefraction": "RightStraight"}]},
    {"name": "barrier", "position": [0, 0, 80]},
    {"name": "arc", "position": [0, 0, 60], "components": [
       {"type": "TrackObject", "objectType": "PointsCurve", "placeHolder": true},
       {"type": "CoinCurve", "offsetObject": {"ref": "../barrier"}}]},
    {"name": "moving", "position": [6, 0, 120], "components": [
       {"type": "TrackObject", "objectType": "PointsMovingLine", "placeHolder": true},
       {"type": "MovingCoin", "speed": 2},
       {"type": "CoinLine", "length": 30, "coinSpacing": 15}]}]}]})";

struct PieceWorld : PickupsWorld {
  // The arc's expected length is worked out from a speed of 40, so the speed has to be set before
  // the formations are laid.
  PieceWorld() : PickupsWorld(kPiece) { runner()->currentLevelSpeed = 40.f; }
  eng::GameObject* objects() { return world.find("Piece/trackObjects"); }
  // The placed copy of a type on the piece (not a placeholder).
  eng::GameObject* placed(T type) {
    // Only direct children are searched, and the placeholders are skipped because they stay beside
    // the copies with the same type. The first match is returned, or null when there is none, so
    // callers assert before using it.
    for (eng::Transform* c : objects()->transform().children()) {
      TrackObject* to = c->gameObject()->getComponent<TrackObject>();
      if (to && !to->placeHolder && to->objectType == type) return c->gameObject();
    }
    return nullptr;
  }
  // Counts the lines instead of fetching one, so a second line left on the part by an earlier use
  // would show up. The copy must have a movingMesh child, since the result of findChild is used
  // unchecked.
  int linesOnPart(eng::GameObject* movingCopy) {
    std::vector<CoinLine*> lines;
    movingCopy->findChild("movingMesh")->getComponents(lines);
    return static_cast<int>(lines.size());
  }
};

}  // namespace

TEST(FormationHandOver, SettingsComeFromThePlaceholderAndTheCopiesLayOutWhereItStands) {
  PieceWorld w;
  w.gen()->populateTrackObjects(w.objects());

  eng::GameObject* line = w.placed(T::PointsLine);
  ASSERT_NE(line, nullptr);
  CoinLine* l = line->getComponent<CoinLine>();
  EXPECT_FLOAT_EQ(l->length, 45.f);
  EXPECT_EQ(l->coinLineRefraction, CoinLine::CoinLineRefraction::RightStraight);
  EXPECT_EQ(line->transform().position(), glm::vec3(-6.f, 0.f, 220.f));
  // A length of 45 at a spacing of 15 gives 45 / 15 + 1 = 4 coins, as both ends carry one.
  ASSERT_EQ(l->coins.size(), 4u);
  EXPECT_NEAR(l->coins.back()->transform().position().x, -6.f + 6.6f, 1e-3f);

  eng::GameObject* arc = w.placed(T::PointsCurve);
  ASSERT_NE(arc, nullptr);
  CoinCurve* a = arc->getComponent<CoinCurve>();
  EXPECT_EQ(a->offsetObject.get(), w.world.find("Piece/trackObjects/barrier"));
  EXPECT_TRUE(a->isActive);
  EXPECT_EQ(a->coins.size(), 6u);
  // At speed 40 this is about 35.78 + 2 = 37.78. The arc is centred half of that before the
  // barrier at 280, at about z 261.1, and not at its placeholder's 260.
  const float L = 40.f * std::sqrt(2000.f) / 50.f + 2.f;
  EXPECT_NEAR(arc->transform().position().z, 280.f - L / 2.f, 1e-3f);

  eng::GameObject* moving = w.placed(T::PointsMovingLine);
  ASSERT_NE(moving, nullptr);
  EXPECT_FLOAT_EQ(moving->getComponent<MovingCoin>()->speed, 2.f);
  EXPECT_TRUE(moving->getComponent<MovingCoin>()->enabled());
  // The placeholder has its CoinLine beside the MovingCoin, but on the placed copy the line sits
  // on the movingMesh part, so the coins ride with it.
  ASSERT_EQ(w.linesOnPart(moving), 1);
  CoinLine* ridden = moving->findChild("movingMesh")->getComponent<CoinLine>();
  EXPECT_FLOAT_EQ(ridden->length, 30.f);
  EXPECT_EQ(ridden->coins.size(), 3u);
  // The runner at 0 is 320 from the line: the part stands twice that ahead.
  EXPECT_NEAR(moving->findChild("movingMesh")->transform().position().z, 320.f + 640.f, 1e-3f);
  EXPECT_EQ(w.freeCoins(), 300 - 4 - 6 - 3);

  // The pointers taken above stay usable after this call, because the copies go back under the
  // pool root and are not destroyed. The checks below read them to see that coins, flags and
  // parent were all given back.
  w.gen()->disposeTrackAndTrackObjects(w.world.find("Piece"), false);
  EXPECT_EQ(w.freeCoins(), 300);
  EXPECT_TRUE(l->coins.empty());
  EXPECT_FALSE(a->isActive);
  EXPECT_FALSE(moving->getComponent<MovingCoin>()->enabled());
  EXPECT_TRUE(MovingCoin::activeCoins.empty());
  for (eng::GameObject* g : {line, arc, moving}) {
    EXPECT_FALSE(g->activeSelf());
    EXPECT_FALSE(g->getComponent<TrackObject>()->positioned);
    EXPECT_EQ(g->transform().parent(), &w.poolRoot()->transform());
  }
}

// Every round reuses the same placeholders, so the piece has to survive its own recycling. A line
// left behind on the part would raise the count above one in a later round, and a coin not
// returned would lower the free count below 300.
TEST(FormationHandOver, AMovingLineUsedAndRecycledManyTimesCarriesOneCoinLineOnlyWhileInUse) {
  PieceWorld w;
  eng::Engine& e = w.world.engine();
  // Taken once the world is built and before the first formation is laid, so the comparison at the
  // end covers all 60 rounds.
  const size_t objectsAtStart = e.objectCount();
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    w.gen()->populateTrackObjects(w.objects());
    eng::GameObject* moving = w.placed(T::PointsMovingLine);
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ(w.linesOnPart(moving), 1);
    EXPECT_EQ(moving->findChild("movingMesh")->getComponent<CoinLine>()->coins.size(), 3u);
    w.world.step();
    w.gen()->disposeTrackAndTrackObjects(w.world.find("Piece"), false);
    EXPECT_EQ(w.linesOnPart(moving), 0);
    w.world.step();  // the removed component goes at the end of the frame
    EXPECT_EQ(moving->findChild("movingMesh")->components().size(), 1u);  // only its collider
    EXPECT_EQ(w.freeCoins(), 300);
  }
  // No coin or formation was made or lost on the way.
  EXPECT_EQ(e.objectCount(), objectsAtStart);
  // Looks at every moving line in the pool, not just the copies the rounds happened to use.
  for (const auto& r : w.gen()->trackObjectPool) {
    TrackObject* to = r->getComponent<TrackObject>();
    if (to->objectType != T::PointsMovingLine) continue;
    std::vector<CoinLine*> lines;
    r->findChild("movingMesh")->getComponents(lines);
    EXPECT_TRUE(lines.empty());
  }
}
