// The track pieces: their shape, the distance windows of the regular pieces, the fairness
// rules and the pool sizes they rely on. Piece roles follow the file names: "tracks/tutorial",
// "tracks/fix", "tracks/opening_*"; every other piece is a regular one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "tests/content/ContentLibrary.h"
#include "tests/content/PieceFairness.h"
#include "tests/support/TestWorld.h"
#include "track/Track.h"

namespace content_test {
namespace {

using G = TrackObject::ObjectGroup;
using T = TrackObject::ObjectType;

ContentLibrary& lib() { return ContentLibrary::get(); }

bool isOpening(const std::string& n) { return n.rfind("tracks/opening_", 0) == 0; }
bool isRegular(const std::string& n) {
  return n != "tracks/tutorial" && n != "tracks/fix" && !isOpening(n);
}

TEST(TrackPieces, TheRolesArePresent) {
  const auto& p = lib().pieces();
  EXPECT_NE(std::find(p.begin(), p.end(), "tracks/tutorial"), p.end());
  EXPECT_NE(std::find(p.begin(), p.end(), "tracks/fix"), p.end());
  EXPECT_GE(std::count_if(p.begin(), p.end(), isOpening), 3);
  EXPECT_GE(std::count_if(p.begin(), p.end(), isRegular), 20);
}

TEST(TrackPieces, EachHasTrackGroundAndPlaceholders) {
  for (const std::string& n : lib().pieces()) {
    eng::GameObject* piece = lib().root(n);
    Track* track = piece->getComponent<Track>();
    ASSERT_NE(track, nullptr) << n;
    EXPECT_GT(track->zSize, 0.f) << n;
    EXPECT_EQ(track->ID, piece->name()) << n;

    eng::GameObject* ground = piece->findChild("ground");
    ASSERT_NE(ground, nullptr) << n;
    EXPECT_EQ(ground->tag(), "ground") << n;
    auto* box = ground->getComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr) << n;
    EXPECT_FALSE(box->isTrigger()) << n;
    eng::Bounds g = box->bounds();
    EXPECT_NEAR(g.max.y, 0.f, 0.01f) << n;
    EXPECT_LE(g.min.x, -9.f) << n;
    EXPECT_GE(g.max.x, 9.f) << n;
    EXPECT_LE(g.min.z, 0.f) << n;
    EXPECT_GE(g.max.z, track->zSize) << n;

    eng::GameObject* objects = piece->findChild("trackObjects");
    ASSERT_NE(objects, nullptr) << n;
    EXPECT_FALSE(objects->transform().children().empty()) << n;
    for (eng::Transform* c : objects->transform().children()) {
      const std::string where = n + "/trackObjects/" + c->gameObject()->name();
      TrackObject* ph = c->gameObject()->getComponent<TrackObject>();
      ASSERT_NE(ph, nullptr) << where;
      EXPECT_TRUE(ph->placeHolder) << where;
      float x = c->localPosition().x;
      EXPECT_TRUE(x == -6.f || x == 0.f || x == 6.f) << where << " stands at x " << x;
      EXPECT_GE(c->localPosition().z, 0.f) << where;
      EXPECT_LT(c->localPosition().z, track->zSize) << where;
      if (ph->objectGroup != G::None && !ph->disableShuffle) {
        EXPECT_FALSE(lib().members(ph->objectGroup).empty())
            << where << " asks for empty group " << groupName(ph->objectGroup);
      } else {
        EXPECT_TRUE(TrackObject::catalogueCount(ph->objectType) > 0 ||
                    ph->objectType == T::StaticParwet)
            << where << " asks for " << typeName(ph->objectType) << ", of which no copy is made";
        EXPECT_FALSE(lib().ofType(ph->objectType).empty() && ph->objectType != T::StaticParwet)
            << where << " asks for " << typeName(ph->objectType) << ", which has no template";
      }
    }
  }
}

TEST(TrackPieces, RegularWindowsLeaveNoDistanceWithoutACandidate) {
  std::vector<std::pair<float, float>> windows;
  for (const std::string& n : lib().pieces()) {
    if (!isRegular(n)) continue;
    Track* t = lib().root(n)->getComponent<Track>();
    if (t->CanSpawnAtEveryWhere || t->CanSpawnAtMaximum)
      windows.push_back({0.f, 1e30f});
    else {
      EXPECT_LT(t->spawnStartPos, t->spawnEndPos) << n << " can never be chosen";
      windows.push_back({t->spawnStartPos, t->spawnEndPos});
    }
  }
  std::sort(windows.begin(), windows.end());
  float covered = 0.f;
  for (auto [start, end] : windows) {
    if (start > covered) break;
    covered = std::max(covered, end);
  }
  EXPECT_GE(covered, 20000.f) << "no regular piece may be chosen at distance " << covered;
}

TEST(TrackPieces, EveryPieceCanBePassed) {
  for (const std::string& n : lib().pieces()) {
    // An opening piece starts the run: nothing to react to in its first 150 units.
    PieceFairness f(lib(), lib().root(n), isOpening(n) ? 150.f : FairnessRules::kCalmEnds);
    for (const std::string& p : f.problems()) ADD_FAILURE() << p;
    if (isRegular(n) || n == "tracks/tutorial") {
      EXPECT_FALSE(f.rows().empty()) << n << " has no obstacle at all";
    }
  }
}

TEST(TrackPieces, PiecesFitTheObjectPools) {
  // Pieces of 200 units or more, laid up to 300 ahead and recycled 50 behind: at most four
  // are in use at once, so a piece may ask for a quarter of any pool. Formations borrow
  // their coins from the single-coin pool: a line of the default length 100 at spacing 15
  // takes 8, a jump arc at top speed about 10.
  const int kPiecesInUse = 4;
  for (const std::string& n : lib().pieces()) {
    std::map<T, int> byType;
    std::map<G, int> byGroup;
    for (eng::Transform* c : lib().root(n)->findChild("trackObjects")->transform().children()) {
      TrackObject* ph = c->gameObject()->getComponent<TrackObject>();
      if (ph->objectGroup != G::None && !ph->disableShuffle) {
        ++byGroup[ph->objectGroup];
        continue;
      }
      ++byType[ph->objectType];
      if (ph->objectType == T::PointsLine || ph->objectType == T::PointsMovingLine)
        byType[T::PointsSingle] += 8;
      if (ph->objectType == T::PointsCurve) byType[T::PointsSingle] += 10;
    }
    for (auto [type, count] : byType)
      EXPECT_LE(count * kPiecesInUse, TrackObject::catalogueCount(type))
          << n << " asks for " << count << " " << typeName(type);
    for (auto [group, count] : byGroup) {
      int copies = 0, exact = 0;
      const std::vector<std::string> members = lib().members(group);
      for (const std::string& m : members) {
        copies += TrackObject::catalogueCount(lib().trackObject(m)->objectType);
        exact += byType.count(lib().trackObject(m)->objectType)
                     ? byType[lib().trackObject(m)->objectType]
                     : 0;
      }
      // A drawn power-up or pickable stays in use only when the controller lets it through, and
      // each type's turn refuses the request after a success: of k requests of a type at most
      // (k + 1) / 2 hold a copy. Exact-type placeholders place without asking.
      int held = count * kPiecesInUse;
      if (group == G::PowerUps || group == G::Pickables)
        held = (held + static_cast<int>(members.size())) / 2;
      EXPECT_LE(held + exact * kPiecesInUse, copies)
          << n << " asks for " << count << " of " << groupName(group);
    }
  }
}

// The fairness review on small made-up pieces: each fault is reported, a clean piece passes.
TEST(PieceFairnessReview, ReportsEachKindOfFault) {
  auto ph = [](const char* what, const char* field, float x, float z) {
    return std::string("{\"name\": \"") + what + "\", \"position\": [" + std::to_string(x) +
           ", 0, " + std::to_string(z) +
           "], \"components\": [{\"type\": \"TrackObject\", \"placeHolder\": true, \"" + field +
           "\": \"" + what + "\"}]}";
  };
  ContentLibrary& library = lib();  // loaded before the small worlds below come and go
  // {children of trackObjects, a piece of the expected message or "" for a clean piece}
  const std::vector<std::pair<std::string, std::string>> cases = {
      {ph("BarrierDown", "objectType", 0, 50) + "," + ph("Bales1", "objectGroup", -6, 110), ""},
      {ph("Bales1", "objectGroup", -6, 50) + "," + ph("BarrierUpDown", "objectType", 0, 50) + "," +
           ph("Bales3", "objectGroup", 6, 50),
       "can block all three lanes"},
      {ph("Bales1", "objectGroup", -6, 50) + "," + ph("Bales1", "objectGroup", 0, 80),
       "30.0 apart"},
      {ph("Bales1", "objectGroup", -6, 50) + "," + ph("Bales1", "objectGroup", 0, 50) + "," +
           ph("Bales1", "objectGroup", 6, 110) + "," + ph("Bales1", "objectGroup", 0, 110),
       "two lane changes"},
      {ph("Tunnels", "objectGroup", 0, 50) + "," + ph("Bales1", "objectGroup", 0, 96),
       "lane changes"},
      {ph("BarrierDown", "objectType", 0, 10), "calm start"},
      {ph("Bales5", "objectGroup", 0, 150), "last 20"},
      {ph("BarrierDown", "objectType", -6, 50) + "," + ph("BarrierDown", "objectType", 0, 50) +
           "," + ph("BarrierDown", "objectType", 6, 50) + "," + ph("Bales1", "objectGroup", 0, 100),
       "may need a jump or roll"},
      {ph("Bales1", "objectGroup", 0, 50) + "," + ph("PointsSingle", "objectType", 0, 54),
       "overlaps obstacle"},
  };
  for (auto& [children, expected] : cases) {
    testing_support::TestWorld world("fairness_case");
    ASSERT_TRUE(world.loadSceneText(
        R"({"scene": "Fairness", "objects": [{"name": "piece", "components": [{"type": "Track", "zSize": 200}],
            "children": [{"name": "trackObjects", "children": [)" +
        children + "]}]}]}"));
    PieceFairness f(library, world.find("piece"), FairnessRules::kCalmEnds);
    std::string all;
    for (const std::string& p : f.problems()) all += p + "\n";
    if (expected.empty())
      EXPECT_TRUE(f.problems().empty()) << children << "\n" << all;
    else
      EXPECT_NE(all.find(expected), std::string::npos)
          << children << "\nexpected \"" << expected << "\", got:\n"
          << all;
  }
}

}  // namespace
}  // namespace content_test
