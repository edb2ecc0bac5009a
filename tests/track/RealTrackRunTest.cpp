// The real main scene's track: a runner carried 20,000 units down it, and the distance
// windows of its regular pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <set>

#include "platform/physics/Collider.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

namespace track_test {
namespace {

constexpr float kDistance = 20000.f;
// The game's pace: 0.9 units per frame of 1/60 s. The generator runs in the fixed steps
// (0.02 s), so some frames run none and the checks that follow a pass wait for one.
constexpr float kStep = 0.9f;
constexpr double kFrame = 1.0 / 60.0;

float farEnd(eng::GameObject* piece) {
  return piece->transform().position().z + piece->getComponent<Track>()->zSize;
}

struct MainTrack {
  testing_support::TestWorld world{"realtrack"};
  TrackGenerator* gen = nullptr;
  eng::GameObject* player = nullptr;

  bool load() {
    if (!world.loadScene("Main")) return false;
    gen = TrackGenerator::Instance();
    player = world.find("Player");
    if (!gen || !player) return false;
    // The runner is carried, not run: no steering, and no contacts to stumble on.
    if (Controller* c = Controller::Instance()) c->setEnabled(false);
    std::vector<eng::Collider*> colliders;
    player->getComponentsInChildren(colliders);
    for (eng::Collider* c : colliders) c->setEnabled(false);
    return true;
  }
  void runnerTo(float z) {
    glm::vec3 p = player->transform().position();
    player->transform().setPosition({p.x, p.y, z});
  }
};

// Coin-line components on a moving coin line's moving part.
int coinLinesOnMovingPart(eng::GameObject* movingLine) {
  eng::GameObject* part = movingLine->findChild("movingMesh");
  int n = 0;
  if (part)
    for (auto& c : part->components()) n += c->type() && c->type()->name == "CoinLine";
  return n;
}

// Every pooled object is either idle (inactive, clear, parked under "TrackObjectsRoot") or in
// use beneath the "trackObjects" of a laid piece (directly, or as a coin a formation borrowed).
// Returns the first object that is neither.
std::string objectStateFault(TrackGenerator& g, size_t* inUse = nullptr) {
  std::set<const eng::Transform*> laidRoots;
  for (eng::GameObject* p : g.getActiveTracks())
    if (eng::GameObject* r = p->findChild("trackObjects")) laidRoots.insert(&r->transform());
  const eng::Transform* parkRoot = &g.trackObjectsRoot->transform();
  for (auto& r : g.trackObjectPool) {
    eng::GameObject* o = r.get();
    if (!o) return "a pooled object was destroyed";
    TrackObject* to = o->getComponent<TrackObject>();
    const eng::Transform* parent = o->transform().parent();
    const eng::Transform* above = parent;
    while (above && !laidRoots.count(above)) above = above->parent();
    if (to->positioned) {
      if (inUse) ++*inUse;
      if (!o->activeSelf() || !above || o->transform().position().z < g.rootPos.z + 1000.f)
        return o->name() + " is flagged in use but not standing on a laid piece (under " +
               (parent && parent->parent() ? parent->parent()->gameObject()->name() + "/"
                                           : std::string()) +
               (parent ? parent->gameObject()->name() : std::string("nothing")) + ", active " +
               std::to_string(o->activeSelf()) + ", z " +
               std::to_string(o->transform().position().z) + ")";
    } else if (o->activeSelf() || parent != parkRoot || o->transform().position() != g.rootPos) {
      return o->name() + " is not in use but not parked idle";
    }
    // A moving coin line gets its coin line when placed and loses it when recycled.
    if (to->objectType == TrackObject::ObjectType::PointsMovingLine &&
        coinLinesOnMovingPart(o) != (to->positioned ? 1 : 0))
      return o->name() + " carries " + std::to_string(coinLinesOnMovingPart(o)) +
             " coin lines while " + (to->positioned ? "in use" : "idle");
  }
  return "";
}

TEST(RealTrack, CarriesTheRunner20000UnitsDownTheMainTrack) {
  const auto started = std::chrono::steady_clock::now();
  MainTrack m;
  ASSERT_TRUE(m.load());
  TrackGenerator& g = *m.gen;
  ASSERT_FALSE(g.trackPool.empty()) << "the main scene lists no regular pieces";
  ASSERT_FALSE(g.trackObjectPool.empty()) << "the main scene lists no track objects";
  const size_t startPool = g.startTrackPool.size(), trackPool = g.trackPool.size(),
               objectPool = g.trackObjectPool.size();
  const size_t objectsAtLoad = m.world.engine().objectCount();
  m.world.step(1, kFrame);  // components start; fixed steps reach the generator from the next frame

  std::map<std::string, int> laidById;
  std::set<const eng::GameObject*> seenFallbacks;
  size_t mostFallbacks = 0, mostObjects = 0, mostInUse = 0;
  int passes = 0, layingPasses = 0;
  for (float z = 0.f; z < kDistance; z += kStep) {
    m.runnerTo(z);
    const float before = g.trackCurrentZ;
    const int fixedBefore = m.world.engine().timeState().fixedStepCount;
    m.world.step(1, kFrame);
    if (m.world.engine().timeState().fixedStepCount == fixedBefore) continue;
    ++passes;
    ASSERT_GE(g.trackCurrentZ, z + g.trackRenderDistance)
        << "track not laid far enough at runner z " << z;
    ASSERT_EQ(g.startTrackPool.size(), startPool);
    ASSERT_EQ(g.trackPool.size(), trackPool);
    ASSERT_EQ(g.trackObjectPool.size(), objectPool);
    ASSERT_LE(g.fallbackCopies(), 3u) << "fallback copies pile up at runner z " << z;
    mostFallbacks = std::max(mostFallbacks, g.fallbackCopies());
    mostObjects = std::max(mostObjects, m.world.engine().objectCount());
    for (auto& f : g.fallbackTracks()) seenFallbacks.insert(f.get());
    if (g.trackCurrentZ == before) continue;

    // A pass laid pieces and recycled first: the laid pieces run end to end to trackCurrentZ,
    // and none ends more than 50 (and a step) behind the runner.
    ++layingPasses;
    std::vector<eng::GameObject*> laid = g.getActiveTracks();
    std::sort(laid.begin(), laid.end(), [](eng::GameObject* a, eng::GameObject* b) {
      return a->transform().position().z < b->transform().position().z;
    });
    ASSERT_FALSE(laid.empty());
    for (size_t i = 0; i < laid.size(); ++i) {
      eng::GameObject* p = laid[i];
      ASSERT_GE(farEnd(p), z - TrackGenerator::kRecycleMargin - kStep)
          << p->name() << " was left behind at runner z " << z;
      ASSERT_EQ(p->transform().position().x, 0.f);
      if (i + 1 < laid.size()) {
        ASSERT_NEAR(farEnd(p), laid[i + 1]->transform().position().z, 1e-3f)
            << p->name() << " and " << laid[i + 1]->name() << " do not meet at runner z " << z;
      }
      if (p->transform().position().z >= before) ++laidById[p->getComponent<Track>()->ID];
    }
    ASSERT_NEAR(farEnd(laid.back()), g.trackCurrentZ, 1e-3f);
    size_t inUse = 0;
    const std::string fault = objectStateFault(g, &inUse);
    ASSERT_EQ(fault, "") << "at runner z " << z;
    mostInUse = std::max(mostInUse, inUse);
  }

  // At the end: pieces not laid are idle, with nothing left on them.
  for (auto* pool : {&g.startTrackPool, &g.trackPool}) {
    for (auto& r : *pool) {
      eng::GameObject* p = r.get();
      Track* t = p->getComponent<Track>();
      if (t->positioned) continue;
      EXPECT_FALSE(p->activeSelf()) << p->name();
      EXPECT_EQ(p->transform().position(), g.rootPos) << p->name();
      for (eng::Transform* c : p->findChild("trackObjects")->transform().children())
        EXPECT_TRUE(c->gameObject()->getComponent<TrackObject>()->placeHolder)
            << c->gameObject()->name() << " left on idle " << p->name();
    }
  }
  EXPECT_EQ(objectStateFault(g), "");
  int idle = 0;
  for (auto& r : g.trackObjectPool) idle += !r->getComponent<TrackObject>()->positioned;
  EXPECT_GT(idle, 0);
  EXPECT_GT(mostInUse, 50u) << "the pieces should carry objects";
  EXPECT_FALSE(m.world.log().contains("Regular Item not found"))
      << "a piece asks for more than the pool holds";

  int laid = 0;
  for (auto& [id, n] : laidById) laid += n;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[ track run ] " << kDistance << " units, " << passes << " passes (" << layingPasses
            << " laying), " << laid << " pieces laid (" << laidById.size() << " kinds), "
            << laidById["fix"] << " fallback copies laid, "
            << "at most " << mostFallbacks << " alive; objects " << objectsAtLoad
            << " at load, at most " << mostObjects << "; at most " << mostInUse
            << " pooled objects in use; " << seconds << " s\n";
  EXPECT_GE(laidById.size(), trackPool / 2) << "the run should see most regular pieces";
}

TEST(RealTrack, RegularPiecesLeaveNoDistanceWithoutACandidate) {
  MainTrack m;
  ASSERT_TRUE(m.load());
  TrackGenerator& g = *m.gen;
  g.setEnabled(false);
  // The candidates change only where a window starts or ends: one draw at each such point
  // covers the stretch up to the next.
  std::set<float> points = {0.f};
  for (auto& r : g.trackPool) {
    Track* t = r->getComponent<Track>();
    for (float p : {t->spawnStartPos, t->spawnEndPos})
      if (p >= 0.f && p < kDistance) points.insert(p);
  }
  for (float d : points) {
    g.Reset();
    g.tutorialTrackPlaced = true;
    g.startTrackPlaced = true;
    m.runnerTo(d);
    eng::GameObject* piece = g.getRandomTrack();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(g.fallbackCopies(), 0u) << "no regular piece may be chosen at distance " << d;
  }
  g.Reset();
}

}  // namespace
}  // namespace track_test
