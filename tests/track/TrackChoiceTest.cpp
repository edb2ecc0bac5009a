// Which piece comes next: distance windows, fillers, the fallback piece, the tutorial and
// opening pieces; and the pools made at creation (catalogue counts, piece IDs).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/TrackRandom.h"
#include "platform/prefs/Prefs.h"
#include "tests/track/TrackFixture.h"

namespace track_test {
namespace {

using Type = TrackObject::ObjectType;

// Builds the JSON array that follows "tracks": in the scene fields, so that {"w", "max"} becomes
// [{"template": "tracks/w"}, {"template": "tracks/max"}]. The order of the names is kept, because
// the choice of a piece depends on it; no names give "[]".
std::string list(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names)
    s += (s.empty() ? "" : ", ") + std::string(R"({"template": "tracks/)") + n + "\"}";
  return "[" + s + "]";
}

// Regular pieces (100 long) for the choice cases.
void writeChoicePieces(TrackFixture& f) {
  // The window is half open: the cases below draw this piece at 100 and at 399.9, but no longer at
  // 400.
  f.piece("w", R"("zSize": 100, "spawnStartPos": 100, "spawnEndPos": 400)");
  f.piece("wide", R"("zSize": 100, "spawnStartPos": 0, "spawnEndPos": 1000)");
  f.piece("zero", R"("zSize": 100, "spawnStartPos": 0, "spawnEndPos": 10)");
  // This window lies wholly below 0. Since a runner at -30 is judged as standing at 0, only "zero"
  // may be drawn there, although -30 itself is inside this window.
  f.piece("neg", R"("zSize": 100, "spawnStartPos": -50, "spawnEndPos": -10)");
  // A filler: it has no window, and enters the draw only if no windowed piece before it in the
  // list has matched.
  f.piece("max", R"("zSize": 100, "CanSpawnAtMaximum": true)");
  f.piece("every", R"("zSize": 100, "CanSpawnAtEveryWhere": true)");
  f.piece("both", R"("zSize": 100, "CanSpawnAtEveryWhere": true, "CanSpawnAtMaximum": true)");
}

// One choice of a regular piece (opening done) for a runner at z: the piece is laid at the
// horizon ahead of it, and its window is judged from there back; the pieces are idle before it.
std::string chooseAt(TrackFixture& f, float z) {
  // Reset must come first: it clears startTrackPlaced and sets trackCurrentZ back to 0, so it
  // would undo the two settings below. It also frees the piece taken by the previous choice.
  f.gen().Reset();
  f.gen().startTrackPlaced = true;
  f.runnerTo(z);
  f.gen().trackCurrentZ = z + f.gen().trackRenderDistance;
  return idOf(f.gen().getRandomTrack());
}

// One track list and runner position. The list order matters, and expected must match exactly: a
// piece missing from the draws fails the case just as a surplus one does.
struct ChoiceCase {
  std::vector<std::string> tracks;
  float z;
  std::set<std::string> expected;  // every piece that shows up over many draws
};

TEST(TrackChoice, WindowsFillersAndFallback) {
  const ChoiceCase cases[] = {
      {{"w"}, 50.f, {"fix"}},
      {{"w"}, 99.9f, {"fix"}},
      {{"w"}, 100.f, {"w"}},
      {{"w"}, 399.9f, {"w"}},
      {{"w"}, 400.f, {"fix"}},
      // A runner behind the start counts as standing at 0.
      {{"neg", "zero"}, -30.f, {"zero"}},
      // A windowed piece crowds out the fillers that come after it in the list, not those before.
      {{"wide", "max"}, 500.f, {"wide"}},
      {{"wide", "max"}, 2000.f, {"max"}},
      {{"max", "wide"}, 500.f, {"max", "wide"}},
      // Pieces that may appear anywhere are always in the draw.
      {{"wide", "every"}, 500.f, {"wide", "every"}},
      {{"wide", "every"}, 5000.f, {"every"}},
      {{"wide", "max", "every"}, 500.f, {"wide", "every"}},
      {{"wide", "max", "every"}, 5000.f, {"max", "every"}},
  };
  for (const ChoiceCase& c : cases) {
    std::string label = list(c.tracks) + " at z " + std::to_string(c.z);
    // The track list is read when the scene loads, so each case needs a fixture of its own.
    TrackFixture f;
    writeChoicePieces(f);
    ASSERT_TRUE(f.load(R"("tracks": )" + list(c.tracks))) << label;
    f.gen().setEnabled(false);
    std::set<std::string> seen;
    // If two candidates are equally likely, 60 independent draws miss one of them with a chance of
    // 2 in 2^60, so a missing piece means that it was not a candidate.
    for (int i = 0; i < 60; ++i) seen.insert(chooseAt(f, c.z));
    EXPECT_EQ(seen, c.expected) << label;
  }
}

// "both" enters the draw once for each flag and "every" once, which makes three entries, two of
// them for "both".
TEST(TrackChoice, APieceWithBothFlagsIsDrawnTwiceAsOftenWhileNoWindowMatches) {
  TrackFixture f;
  writeChoicePieces(f);
  ASSERT_TRUE(f.load(R"("tracks": )" + list({"both", "every"})));
  f.gen().setEnabled(false);
  int both = 0;
  const int draws = 900;
  for (int i = 0; i < draws; ++i) both += chooseAt(f, 5000.f) == "both";
  // Two thirds of 900 draws is 600. The standard deviation is about 14 (the root of 900 * 2/3 *
  // 1/3), so a margin of 60 is more than four of them.
  EXPECT_NEAR(both, draws * 2 / 3, 60);
}

TEST(TrackChoice, EveryPieceInUseLaysANewCopyOfTheFallbackPiece) {
  TrackFixture f;
  writeChoicePieces(f);
  ASSERT_TRUE(f.load(R"("tracks": )" + list({"every"})));
  TrackGenerator& g = f.gen();
  g.setEnabled(false);
  eng::GameObject* every = g.trackPool.at(0).get();
  // Choosing the only regular piece is enough to take it out of the draw, even though it is never
  // laid. No Reset follows, so the next two calls must both fall back.
  EXPECT_EQ(chooseAt(f, 0.f), "every");
  eng::GameObject* first = g.getRandomTrack();
  eng::GameObject* second = g.getRandomTrack();
  for (eng::GameObject* copy : {first, second}) {
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, every);
    EXPECT_EQ(copy->name(), "fix(Clone)");
    EXPECT_EQ(idOf(copy), "fix");
    EXPECT_EQ(copy->transform().parent(), &f.tracksRoot()->transform());
    // Choosing a fallback copy does not flag it as positioned.
    EXPECT_FALSE(copy->getComponent<Track>()->positioned);
  }
  EXPECT_NE(first, second);
  // Fallback copies are counted apart from the regular pool, which keeps its single piece.
  EXPECT_EQ(g.fallbackCopies(), 2u);
  EXPECT_EQ(g.trackPool.size(), 1u);
}

// The pieces laid under "TracksRoot", by position.
std::vector<eng::GameObject*> laidInOrder(TrackFixture& f) {
  std::vector<eng::GameObject*> laid = f.gen().getActiveTracks();
  // Sorting by z makes index 0 the piece nearest the start, whatever order getActiveTracks
  // returns.
  std::sort(laid.begin(), laid.end(), [](eng::GameObject* a, eng::GameObject* b) {
    return a->transform().position().z < b->transform().position().z;
  });
  return laid;
}

TEST(TrackChoice, EachResetLaysOneOpeningPieceFirst) {
  TrackFixture f;
  f.piece("open_a", R"("zSize": 150)");
  f.piece("open_b", R"("zSize": 150)");
  f.piece("every", R"("zSize": 100, "CanSpawnAtEveryWhere": true)");
  ASSERT_TRUE(
      f.load(R"("startTracks": [{"template": "tracks/open_a"}, {"template": "tracks/open_b"}],
                        "tracks": [{"template": "tracks/every"}])"));
  TrackGenerator& g = f.gen();
  g.setEnabled(false);
  std::set<std::string> openings;
  for (int run = 0; run < 20; ++run) {
    TrackRandom::beginRun(static_cast<uint32_t>(run + 1));  // each run draws from its own seed
    g.Reset();
    f.runnerTo(0.f);
    g.GenerateTracks();
    std::vector<eng::GameObject*> laid = laidInOrder(f);
    // The opening piece ends at 150 and the only regular piece at 250, still short of 300, so a
    // fallback copy up to 350 makes the third.
    ASSERT_GE(laid.size(), 3u);
    const std::string first = idOf(laid[0]);
    EXPECT_TRUE(first == "open_a" || first == "open_b") << first;
    EXPECT_EQ(laid[0]->transform().position().z, 0.f);
    EXPECT_EQ(laid[1]->transform().position().z, 150.f);
    int opening = 0;
    // rfind with position 0 tests for a prefix. The whole stretch is counted, so an opening piece
    // laid again further on would fail too.
    for (eng::GameObject* p : laid) opening += idOf(p).rfind("open_", 0) == 0;
    EXPECT_EQ(opening, 1) << "run " << run;
    EXPECT_GE(g.trackCurrentZ, 300.f);
    openings.insert(first);
  }
  // With two equally likely openings, 20 independent runs would all start alike about once in
  // 524,000 times.
  EXPECT_EQ(openings.size(), 2u) << "both opening pieces take turns";
}

std::vector<std::string> laidIds(TrackFixture& f) {
  std::vector<std::string> ids;
  for (eng::GameObject* p : laidInOrder(f)) ids.push_back(idOf(p));
  return ids;
}

TEST(TrackChoice, ADueTutorialComesFirstAtCreationAndAtEachResetThenOneOpeningPiece) {
  TrackFixture f(0);
  f.piece("tut", R"("zSize": 120)");
  f.piece("open", R"("zSize": 150)");
  f.piece("every", R"("zSize": 100, "CanSpawnAtEveryWhere": true)");
  ASSERT_TRUE(f.load(
      R"("tutorialTrack": {"template": "tracks/tut"}, "startTracks": [{"template": "tracks/open"}],
                        "tracks": [{"template": "tracks/every"}])"));
  TrackGenerator& g = f.gen();
  g.setEnabled(false);
  ASSERT_NE(g.tutorialTrackInstance.get(), nullptr);
  // The tutorial ends at 120 and the opening piece at 270, which is short of 300, so one regular
  // piece follows and ends at 370.
  const std::vector<std::string> withTutorial = {"tut", "open", "every"};
  g.GenerateTracks();
  EXPECT_EQ(laidIds(f), withTutorial);
  EXPECT_EQ(f.pieceById("open")->transform().position().z, 120.f);

  g.Reset();
  g.GenerateTracks();
  EXPECT_EQ(laidIds(f), withTutorial);

  // The saved value changes after creation, and the next run must already heed it. The tutorial
  // copy still exists then, but has to stay idle.
  eng::Prefs::setInt("tutorial", 1);
  g.Reset();
  g.GenerateTracks();
  // Without the tutorial the pieces end at 150 and 250. The single "every" is then in use, so the
  // fallback piece closes the gap.
  const std::vector<std::string> withoutTutorial = {"open", "every", "fix"};
  EXPECT_EQ(laidIds(f), withoutTutorial);
  EXPECT_TRUE(f.idlePiece(g.tutorialTrackInstance.get()));
}

// Here the tutorial is done before the scene loads, so no copy is made at all, whereas the test
// above keeps its existing copy idle.
TEST(TrackChoice, NoTutorialCopyWhenTheTutorialIsDone) {
  TrackFixture f(1);
  f.piece("tut", R"("zSize": 120)");
  f.piece("open", R"("zSize": 150)");
  ASSERT_TRUE(f.load(
      R"("tutorialTrack": {"template": "tracks/tut"}, "startTracks": [{"template": "tracks/open"}])"));
  EXPECT_EQ(f.gen().tutorialTrackInstance.get(), nullptr);
  EXPECT_EQ(f.pieceById("tut"), nullptr);
}

TEST(TrackChoice, TestModeAlternatesFreshCopiesOfTheFallbackAndTestPieces) {
  TrackFixture f;
  // Both templates carry a slot with a preview child, so that the test can check that fresh copies
  // lose it.
  f.piece("fix", R"("zSize": 100)", {{"slot", "None", "None", {0, 0, 10}, false, true}});
  f.piece("probe", R"("zSize": 100)", {{"slot", "None", "None", {0, 0, 10}, false, true}});
  ASSERT_TRUE(f.load(R"("testTrack": {"template": "tracks/probe"}, "testMode": true)"));
  TrackGenerator& g = f.gen();
  g.setEnabled(false);
  g.GenerateTracks();
  // Three pieces of 100 reach exactly 300, which is far enough, so no fourth is laid.
  EXPECT_EQ(laidIds(f), (std::vector<std::string>{"fix", "probe", "fix"}));
  // The scene lists no "tracks": these three are the copies made by test mode, which go into the
  // regular pool. That is why fallbackCopies stays 0 although two of them have the ID "fix".
  EXPECT_EQ(g.trackPool.size(), 3u);
  for (auto& p : g.trackPool) {
    EXPECT_TRUE(p->getComponent<Track>()->positioned) << p->name();
    EXPECT_TRUE(p->findChild("trackObjects/slot")->transform().children().empty())
        << p->name() << " keeps its preview";
  }
  EXPECT_EQ(g.fallbackCopies(), 0u);
}

TEST(TrackPools, PieceCopiesTakeTheirTemplateNameAsIdUnlessOneIsSet) {
  TrackFixture f;
  f.piece("plain", R"("zSize": 100)");
  f.piece("named", R"("ID": "custom", "zSize": 100)");
  ASSERT_TRUE(f.load(R"("tracks": [{"template": "tracks/plain"}, {"template": "tracks/named"}])"));
  TrackGenerator& g = f.gen();
  ASSERT_EQ(g.trackPool.size(), 2u);
  EXPECT_EQ(g.trackPool[0]->name(), "plain(Clone)");
  EXPECT_EQ(idOf(g.trackPool[0].get()), "plain");
  EXPECT_EQ(g.trackPool[1]->name(), "named(Clone)");
  EXPECT_EQ(idOf(g.trackPool[1].get()), "custom");
  // A copy of a copy loses every "(Clone)".
  eng::GameObject* twice = f.world.engine().createObject("plain(Clone)(Clone)");
  // The ID is read straight from the new component with no engine step in between, so it has to be
  // set while the component is being added.
  EXPECT_EQ(twice->addComponent<Track>()->ID, "plain");
}

TEST(TrackPools, CatalogueCounts) {
  // The last two entries are cast from plain numbers and must yield 0 as well.
  const std::pair<Type, int> counts[] = {
      {Type::None, 0},           {Type::PointsSingle, 300}, {Type::PointsLine, 50},
      {Type::PowerupVacuum, 10}, {Type::BarrierUp, 20},     {Type::StaticCroco, 40},
      {Type::StaticParwet, 0},   {Type::MovingLion, 10},    {Type::TrailGray5, 10},
      {Type::StaticWaba, 40},    {Type::PowerupBomb1, 10},  {static_cast<Type>(46), 0},
      {static_cast<Type>(-1), 0}};
  TrackFixture f;
  ASSERT_TRUE(f.load(""));
  for (auto [type, n] : counts) {
    // The probe belongs to no game object; its objectType is all that the count needs.
    TrackObject probe;
    probe.objectType = type;
    EXPECT_EQ(f.gen().getMaxCountPerTrackObject(probe), n) << static_cast<int>(type);
  }
}

TEST(TrackPools, ObjectCopiesAreMadeIdleInListOrderAsRealObjects) {
  TrackFixture f;
  f.object("lion", "MovingObstaclesSingle", "MovingLion",
           true);  // a stray placeholder flag on the template
  f.object("parwet", "CharacterObstacles", "StaticParwet");
  f.object("coin", "None", "PointsSingle");
  ASSERT_TRUE(
      f.load(R"("trackObjects": [{"template": "objects/lion"}, {"template": "objects/parwet"},
                                         {"template": "objects/coin"}])"));
  const auto& pool = f.gen().trackObjectPool;
  // 10 lions, no parwets and 300 coins: a template whose type has a count of 0 adds nothing to the
  // pool.
  ASSERT_EQ(pool.size(), 310u);
  std::map<std::string, int> names;
  for (size_t i = 0; i < pool.size(); ++i) {
    eng::GameObject* o = pool[i].get();
    ASSERT_NE(o, nullptr);
    // Copies stand in the order of the template list: indices 0 to 9 are lions, and 10 to 309 are
    // coins.
    EXPECT_EQ(o->name(), i < 10 ? "lion(Clone)" : "coin(Clone)") << i;
    // The lion template sets this flag, so its copies show that it is cleared when the pool is
    // made.
    EXPECT_FALSE(o->getComponent<TrackObject>()->placeHolder) << i;
    EXPECT_TRUE(f.idleObject(o)) << i;
    ++names[o->name()];
  }
  EXPECT_EQ(names["lion(Clone)"], 10);
  EXPECT_EQ(names["coin(Clone)"], 300);
}

}  // namespace
}  // namespace track_test
