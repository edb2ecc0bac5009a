// Pieces going back to the pools: the 50-unit margin, recycling only in laying passes,
// Reset, injected pieces and the fallback copies that are reclaimed once passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pickups/Coin.h"
#include "tests/track/TrackFixture.h"

namespace track_test {
namespace {

using Type = TrackObject::ObjectType;

// Opening piece "open" (0-200, the only lion), empty regular pieces of 60 that may appear anywhere.
bool loadShortPieces(TrackFixture& f, int regular = 8) {
  f.object("lion", "MovingObstaclesSingle", "MovingLion");
  f.piece("open", R"("zSize": 200)", {{"lion", "None", "MovingLion", {0, 0, 150}}});
  std::string tracks;
  for (int i = 0; i < regular; ++i) {
    std::string n = "short" + std::to_string(i);
    f.piece(n, R"("zSize": 60, "CanSpawnAtEveryWhere": true)");
    tracks += (i ? ", " : "") + std::string(R"({"template": "tracks/)") + n + "\"}";
  }
  bool ok = f.load(
      R"("trackObjects": [{"template": "objects/lion"}], "startTracks": [{"template": "tracks/open"}],
                      "tracks": [)" +
      tracks + "]");
  if (ok) f.gen().setEnabled(false);
  return ok;
}

TEST(TrackRecycling, APieceEndingAt200GoesBackInTheFirstLayingPassAfterTheRunnerPasses250) {
  TrackFixture f;
  ASSERT_TRUE(loadShortPieces(f));
  TrackGenerator& g = f.gen();
  eng::GameObject* open = f.pieceById("open");
  g.GenerateTracks();  // open 0-200, then 200-260, 260-320
  ASSERT_EQ(g.trackCurrentZ, 320.f);
  eng::GameObject* lion = f.placed(open).at(0);

  struct Move {
    float runnerZ;
    bool lays;
    bool recycled;
  };
  const Move moves[] = {
      {250.f, true, false},   // a laying pass exactly at 250 keeps it
      {255.f, false, false},  // past 250, but this pass lays nothing and so recycles nothing
      {259.9f, false, false},
      {261.f, true, true},
  };
  for (const Move& m : moves) {
    const float before = g.trackCurrentZ;
    f.runnerTo(m.runnerZ);
    g.GenerateTracks();
    EXPECT_EQ(g.trackCurrentZ != before, m.lays) << "runner at " << m.runnerZ;
    EXPECT_EQ(f.idlePiece(open), m.recycled) << "runner at " << m.runnerZ;
    EXPECT_EQ(open->activeSelf(), !m.recycled) << "runner at " << m.runnerZ;
  }
  EXPECT_TRUE(f.idleObject(lion));
  // The next piece (200-260) ends 50 before 310: still laid at 261.
  EXPECT_FALSE(f.pieceById("open")->activeSelf());
  for (eng::GameObject* p : g.getActiveTracks())
    EXPECT_GE(p->transform().position().z, 200.f) << p->name();
}

TEST(TrackRecycling, ResetMakesEveryPieceAndObjectIdle) {
  TrackFixture f;
  ASSERT_TRUE(loadShortPieces(f, 3));  // too few pieces: fallback copies fill in
  TrackGenerator& g = f.gen();
  const size_t objectsBefore = f.world.engine().objectCount();
  g.GenerateTracks();
  f.runnerTo(100.f);
  g.GenerateTracks();
  ASSERT_GT(g.fallbackCopies(), 0u);
  std::vector<eng::Ref<eng::GameObject>> fallbacks = g.fallbackTracks();
  ASSERT_FALSE(g.getActiveTracks().empty());

  g.Reset();
  EXPECT_EQ(g.trackCurrentZ, 0.f);
  EXPECT_FALSE(g.startTrackPlaced);
  EXPECT_TRUE(g.getActiveTracks().empty());
  EXPECT_EQ(g.fallbackCopies(), 0u);
  for (auto* pool : {&g.startTrackPool, &g.trackPool})
    for (auto& p : *pool) EXPECT_TRUE(f.idlePiece(p.get())) << p->name();
  for (auto& o : g.trackObjectPool) EXPECT_TRUE(f.idleObject(o.get())) << o->name();
  f.world.step(1);  // destruction happens at the end of the frame
  for (auto& r : fallbacks) EXPECT_EQ(r.get(), nullptr);
  EXPECT_EQ(f.world.engine().objectCount(), objectsBefore);

  // The next pass starts a run again: the opening piece at 0.
  f.runnerTo(0.f);
  g.GenerateTracks();
  EXPECT_EQ(f.pieceById("open")->transform().position().z, 0.f);
  EXPECT_TRUE(f.pieceById("open")->activeSelf());
}

// A coin laid on its own is parked, still taken, when it is collected (a formation's coins go
// back with their formation); its piece hands it back when it goes, by recycling or by a
// reset, so that the pool does not run dry over many runs.
TEST(TrackRecycling, ACollectedLooseCoinGoesBackWithItsPiece) {
  for (bool byReset : {false, true}) {
    SCOPED_TRACE(byReset ? "reset" : "recycled");
    TrackFixture f;
    f.object("coin", "None", "PointsSingle");
    f.piece(
        "open", R"("zSize": 100)",
        {{"c0", "None", "PointsSingle", {0, 0, 20}}, {"c1", "None", "PointsSingle", {0, 0, 40}}});
    f.piece("next", R"("zSize": 100, "CanSpawnAtEveryWhere": true)");
    ASSERT_TRUE(f.load(R"("trackObjects": [{"template": "objects/coin"}],
                         "startTracks": [{"template": "tracks/open"}],
                         "tracks": [{"template": "tracks/next"}])"));
    TrackGenerator& g = f.gen();
    g.setEnabled(false);
    g.GenerateTracks();
    const std::vector<eng::GameObject*> laid = f.placed(f.pieceById("open"));
    ASSERT_EQ(laid.size(), 2u);
    laid[0]->addComponent<Coin>()->pickUp();  // parked under the objects root, still taken
    ASSERT_EQ(laid[0]->transform().parent(), &f.objectsRoot()->transform());
    ASSERT_TRUE(laid[0]->getComponent<TrackObject>()->positioned);
    if (byReset) {
      g.Reset();
    } else {
      f.runnerTo(151.f);
      g.GenerateTracks();
    }
    EXPECT_TRUE(f.idleObject(laid[0]));
    EXPECT_TRUE(f.idleObject(laid[1]));
  }
}

TEST(TrackRecycling, ActiveTracksAreTheLaidPiecesEndToEnd) {
  TrackFixture f;
  ASSERT_TRUE(loadShortPieces(f));
  TrackGenerator& g = f.gen();
  for (float z : {0.f, 120.f, 400.f, 650.f}) {
    f.runnerTo(z);
    g.GenerateTracks();
    std::vector<eng::GameObject*> active = g.getActiveTracks();
    std::sort(active.begin(), active.end(), [](eng::GameObject* a, eng::GameObject* b) {
      return a->transform().position().z < b->transform().position().z;
    });
    ASSERT_FALSE(active.empty());
    for (size_t i = 0; i + 1 < active.size(); ++i)
      EXPECT_EQ(active[i]->transform().position().z + active[i]->getComponent<Track>()->zSize,
                active[i + 1]->transform().position().z)
          << "runner at " << z;
    Track* last = active.back()->getComponent<Track>();
    EXPECT_EQ(active.back()->transform().position().z + last->zSize, g.trackCurrentZ);
    EXPECT_GE(g.trackCurrentZ, z + 300.f);
    for (eng::GameObject* p : active)
      EXPECT_GE(p->transform().position().z + p->getComponent<Track>()->zSize + 50.f, z)
          << p->name();
    size_t positioned = g.fallbackCopies();
    for (auto& p : g.trackPool) positioned += p->getComponent<Track>()->positioned;
    for (auto& p : g.startTrackPool) positioned += p->getComponent<Track>()->positioned;
    EXPECT_EQ(active.size(), positioned) << "runner at " << z;
  }
}

TEST(TrackRecycling, InjectedPiecesAreLaidWhereAskedFilledAndDestroyedWhenPassed) {
  TrackFixture f;
  f.object("lion", "MovingObstaclesSingle", "MovingLion");
  f.piece("inj_a", R"("ID": "inj", "zSize": 50, "injectedTrack": true)");
  f.piece("inj_b", R"("ID": "inj", "zSize": 100, "injectedTrack": true)",
          {{"lion", "None", "MovingLion", {6, 0, 5}}});
  f.piece("bare", R"("ID": "bare", "zSize": 100, "injectedTrack": true)", {}, false);
  ASSERT_TRUE(f.load(R"("trackObjects": [{"template": "objects/lion"}],
      "trackInjections": [{"template": "tracks/inj_a"}, {"template": "tracks/inj_b"}, {"template": "tracks/bare"}])"));
  TrackGenerator& g = f.gen();
  g.setEnabled(false);
  const int before = f.tracksRoot()->transform().childCount();

  g.injectTrack("missing", {0, 0, 1000});
  EXPECT_EQ(f.tracksRoot()->transform().childCount(), before);
  g.injectTrack("inj", {0, 0, 1000});
  ASSERT_EQ(g.injectedTrackPool.size(), 1u);
  eng::Ref<eng::GameObject> copy = g.injectedTrackPool[0];
  EXPECT_EQ(copy->name(), "inj_b(Clone)") << "the last template with the ID";
  EXPECT_EQ(copy->transform().parent(), &f.tracksRoot()->transform());
  EXPECT_EQ(copy->transform().localPosition(), glm::vec3(0, 0, 1000));
  EXPECT_TRUE(copy->getComponent<Track>()->positioned);
  ASSERT_EQ(f.placed(copy.get()).size(), 1u);
  eng::GameObject* lion = f.placed(copy.get())[0];
  EXPECT_EQ(lion->transform().position(), glm::vec3(6, 0, 1005));
  EXPECT_EQ(g.trackCurrentZ, 0.f) << "an injected piece does not move the track end";

  // Without "trackObjects" the copy stays where it is, outside every pool.
  g.injectTrack("bare", {0, 0, 2000});
  EXPECT_EQ(g.injectedTrackPool.size(), 1u);
  EXPECT_NE(f.pieceById("bare"), nullptr);

  f.runnerTo(1150.f);  // exactly 50 past its far end: kept (the pass lays fallbacks up to 1500)
  g.GenerateTracks();
  EXPECT_EQ(g.injectedTrackPool.size(), 1u);
  f.runnerTo(1160.f);  // past, but nothing to lay
  g.GenerateTracks();
  EXPECT_EQ(g.injectedTrackPool.size(), 1u);
  EXPECT_TRUE(copy->getComponent<Track>()->positioned);
  f.runnerTo(1201.f);
  g.GenerateTracks();
  EXPECT_TRUE(g.injectedTrackPool.empty());
  EXPECT_TRUE(f.idleObject(lion));
  f.world.step(1);
  EXPECT_EQ(copy.get(), nullptr);
}

TEST(TrackRecycling, FallbackCopiesAreReclaimedOncePassedSoTheyStayBounded) {
  // No regular piece at all: everything after the opening piece is a fallback copy.
  TrackFixture f;
  f.object("lion", "MovingObstaclesSingle", "MovingLion");
  f.piece("fix", R"("zSize": 100)", {{"lion", "None", "MovingLion", {0, 0, 50}}});
  f.piece("open", R"("zSize": 100)", {}, false);
  ASSERT_TRUE(f.load(
      R"("trackObjects": [{"template": "objects/lion"}], "startTracks": [{"template": "tracks/open"}])"));
  TrackGenerator& g = f.gen();
  const size_t objectsAtLoad = f.world.engine().objectCount();
  f.world.step(2, 0.0201);  // the generator runs in its fixed step from its second frame on
  ASSERT_FALSE(g.fallbackTracks().empty());
  eng::Ref<eng::GameObject> first = g.fallbackTracks()[0];
  ASSERT_EQ(first->transform().position().z, 100.f);
  const size_t objectsPerCopy = 3;  // root, "trackObjects", one placeholder

  size_t most = 0;
  for (float z = 0.f; z < 3000.f; z += 1.f) {
    f.runnerTo(z);
    f.world.step(1, 0.0201);  // at least one fixed step per frame
    most = std::max(most, g.fallbackCopies());
    ASSERT_GE(g.trackCurrentZ, z + 300.f);
    // Alive until the first laying pass past 250 (far end 200 + 50), which comes within one piece.
    if (z <= 250.f) {
      ASSERT_NE(first.get(), nullptr) << "runner at " << z;
    } else if (z >= 351.f) {
      ASSERT_EQ(first.get(), nullptr) << "runner at " << z;
    }
    int inUse = 0;
    for (auto& o : g.trackObjectPool) inUse += o->getComponent<TrackObject>()->positioned;
    ASSERT_EQ(static_cast<size_t>(inUse), g.fallbackCopies())
        << "one lion per fallback copy, runner at " << z;
    ASSERT_LE(f.world.engine().objectCount(), objectsAtLoad + objectsPerCopy * g.fallbackCopies());
  }
  // Laid 300 ahead, kept 50 behind, pieces of 100: never more than six at once.
  EXPECT_LE(most, 6u);
  g.setEnabled(false);
  g.Reset();
  f.world.step(1);
  EXPECT_EQ(f.world.engine().objectCount(), objectsAtLoad);
  for (auto& o : g.trackObjectPool) EXPECT_TRUE(f.idleObject(o.get()));
}

}  // namespace
}  // namespace track_test
