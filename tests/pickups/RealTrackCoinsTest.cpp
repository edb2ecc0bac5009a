// The real main scene: every piece is laid once with the real object pool. The formations
// authored on it lay their coins, arcs stand over the barriers they name, no line or arc puts a
// coin inside a solid obstacle, and recycling the piece gives every coin back.
#include <gtest/gtest.h>

#include <vector>

#include "pickups/CoinCurve.h"
#include "pickups/CoinLine.h"
#include "pickups/MovingCoin.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

namespace {

// Accepts null, so the result of `findChild` can be passed straight in.
eng::Collider* colliderOf(eng::GameObject* g) {
  return g ? g->getComponent<eng::Collider>() : nullptr;
}

// Counts the single coins in the pool that are not marked as placed. Taken after a piece is
// recycled, it shows whether any coin stayed behind.
int freeCoins(TrackGenerator& g) {
  int n = 0;
  for (const auto& r : g.trackObjectPool) {
    TrackObject* to = r->getComponent<TrackObject>();
    n += to->objectType == TrackObject::ObjectType::PointsSingle && !to->positioned;
  }
  return n;
}

// Totals over every piece checked. `coins` also includes the coins carried by moving formations.
struct Seen {
  int lines = 0, arcs = 0, moving = 0, coins = 0;
};

// Checks what population placed on one laid piece.
void checkPiece(eng::GameObject* piece, Seen& seen) {
  SCOPED_TRACE(piece->name());
  eng::GameObject* root = piece->findChild("trackObjects");
  if (!root) return;
  // Both lists are filled before anything is compared, because an obstacle may come later among
  // the children than the coins it would block.
  std::vector<eng::Bounds> obstacles;
  std::vector<std::pair<std::string, eng::Bounds>> coins;
  for (eng::Transform* t : root->transform().children()) {
    eng::GameObject* o = t->gameObject();
    TrackObject* to = o->getComponent<TrackObject>();
    if (!to || to->placeHolder) continue;
    // Only direct children tagged as obstacles with a solid collider count; a trigger does not
    // block a coin.
    for (eng::Transform* c : t->children())
      if (eng::Collider* col = colliderOf(c->gameObject());
          col && c->gameObject()->tag() == "obstacle" && !col->isTrigger())
        obstacles.push_back(col->bounds());
    // Stays null for an object that is neither line nor arc, which keeps plain obstacles out of
    // the empty-formation check below.
    const std::vector<eng::Ref<eng::GameObject>>* held = nullptr;
    if (CoinLine* l = o->getComponent<CoinLine>()) {
      held = &l->coins;
      ++seen.lines;
    }
    if (CoinCurve* a = o->getComponent<CoinCurve>()) {
      held = &a->coins;
      ++seen.arcs;
      eng::GameObject* over = a->offsetObject.get();
      // A failed ASSERT leaves only this function: the rest of the piece goes unchecked, but the
      // test still recycles it and moves on to the next.
      ASSERT_NE(over, nullptr) << "an arc with no obstacle to span";
      EXPECT_EQ(over->transform().parent(), &root->transform())
          << "the arc's obstacle is not on its own piece";
      ASSERT_FALSE(a->coins.empty());
      // The arc is centred when the mean z of its coins matches the obstacle's. Coins at 1010,
      // 1015 and 1020 average 1015, so the obstacle must stand within 0.05 of that. The check
      // above for an empty list keeps the division valid.
      float sum = 0.f;
      for (const auto& c : a->coins) sum += c->transform().position().z;
      EXPECT_NEAR(sum / a->coins.size(), over->transform().position().z, 0.05f);
    }
    // The coins ride on the `movingMesh` child, so they are counted from there. They are not added
    // to the list compared with obstacles.
    if (o->getComponent<MovingCoin>()) {
      ++seen.moving;
      CoinLine* ridden = o->findChild("movingMesh")->getComponent<CoinLine>();
      ASSERT_NE(ridden, nullptr);
      EXPECT_FALSE(ridden->coins.empty());
      seen.coins += static_cast<int>(ridden->coins.size());
    }
    if (!held) continue;
    EXPECT_FALSE(held->empty()) << o->name() << " laid no coin";
    for (const auto& coin : *held)
      if (eng::Collider* trig = colliderOf(coin->findChild("trigger")))
        coins.push_back({o->name(), trig->bounds()});
  }
  seen.coins += static_cast<int>(coins.size());
  // Every coin is compared with every obstacle of the piece, not just those of its own formation.
  // The piece stands at z 1000, so the message subtracts that: a coin at 1042 is reported at 42
  // along the piece.
  for (const auto& [who, coin] : coins)
    for (const eng::Bounds& ob : obstacles)
      EXPECT_FALSE(coin.intersects(ob))
          << who << " puts a coin inside an obstacle at z " << coin.center().z - 1000.f;
}

}  // namespace

TEST(RealTrackCoins, EveryPiecesFormationsLayClearOfObstaclesAndGiveTheirCoinsBack) {
  testing_support::TestWorld world("real-coins");
  ASSERT_TRUE(world.loadScene("Main"));
  TrackGenerator* g = TrackGenerator::Instance();
  ASSERT_NE(g, nullptr);
  // Switched off before the first step, so the generator does not take pooled objects for pieces
  // of its own.
  g->setEnabled(false);  // the test lays the pieces itself
  ASSERT_NE(Controller::Instance(), nullptr);
  // Set before any piece is populated, because the length of the jump arcs depends on the speed.
  Controller::Instance()->currentLevelSpeed = 40.f;
  world.step();

  // The pooled pieces, and copies of the tutorial and fallback pieces made as the game makes them.
  std::vector<eng::GameObject*> pieces;
  for (auto* pool : {&g->startTrackPool, &g->trackPool})
    for (const auto& r : *pool) pieces.push_back(r.get());
  for (eng::GameObject* tmpl : {g->tutorialTrack.get(), g->fixTrack.get()}) {
    ASSERT_NE(tmpl, nullptr);
    eng::GameObject* copy = world.engine().instantiate(*tmpl, glm::vec3(0.f), glm::quat(1, 0, 0, 0),
                                                       g->tracksRoot.get());
    g->disposeEditorTrackItems(copy);
    pieces.push_back(copy);
  }

  Seen seen;
  for (eng::GameObject* piece : pieces) {
    piece->setActive(true);
    piece->transform().setPosition({0.f, 0.f, 1000.f});
    // Each piece is laid at the same spot and recycled before the next, so pieces neither overlap
    // nor compete for pooled coins. The step after laying comes before the bounds are read.
    g->populateTrack(piece);
    world.step();
    checkPiece(piece, seen);
    g->disposeTrackAndTrackObjects(piece, true);
    world.step();
    // All 300 coins must be free again after each piece, not only at the end, so the first failure
    // names the piece that kept some. Later pieces would then fail too, as the count stays short.
    EXPECT_EQ(freeCoins(*g), 300) << piece->name() << " kept coins after recycling";
  }
  // Without these minimums the test could pass on pieces that laid nothing, since the checks above
  // run only on formations that were found.
  EXPECT_GE(seen.lines, 4);
  EXPECT_GE(seen.arcs, 7);
  EXPECT_GE(seen.moving, 1);
  EXPECT_GT(seen.coins, 60);
  EXPECT_FALSE(world.log().contains("CoinLine on"));
  EXPECT_FALSE(world.log().contains("CoinCurve on"));
  EXPECT_FALSE(world.log().contains("MovingCoin on"));
}
