// Filling a laid piece: exact types, group draws among idle copies, empty placeholders
// with their log lines, power-ups refused by group and placed by type.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "pickups/PowerupController.h"
#include "tests/track/TrackFixture.h"

namespace track_test {
namespace {

using Type = TrackObject::ObjectType;

// Lion and zebra share a group, so a draw by that group has two possible results. "PowerUps" and
// "Pickables" have one template each, so there the result is certain.
void writeObjects(TrackFixture& f) {
  f.object("lion", "MovingObstaclesSingle", "MovingLion");
  f.object("zebra", "MovingObstaclesSingle", "MovingZebra");
  f.object("parwet", "CharacterObstacles", "StaticParwet");
  f.object("croco", "CharacterObstacles", "StaticCroco");
  f.object("vacuum", "PowerUps", "PowerupVacuum");
  f.object("fruit", "Pickables", "PickableFruit");
}

const char* kObjectList =
    R"("trackObjects": [{"template": "objects/lion"}, {"template": "objects/zebra"},
    {"template": "objects/parwet"}, {"template": "objects/croco"}, {"template": "objects/vacuum"},
    {"template": "objects/fruit"}])";

// An empty opening piece of 100, then `piece` (the only regular one) at z 100.
bool loadWith(TrackFixture& f, const std::string& piece, const std::vector<Slot>& slots) {
  writeObjects(f);
  f.piece("open", R"("zSize": 100)", {}, false);
  // The opening piece fills 0-100 and this is the only regular piece, so it must come next at 100.
  // It is then in use, and the fallback completes the 300 units with 200-300.
  f.piece(piece, R"("zSize": 100, "CanSpawnAtEveryWhere": true)", slots);
  bool ok = f.load(std::string(kObjectList) + R"(, "startTracks": [{"template": "tracks/open"}],
                   "tracks": [{"template": "tracks/)" +
                   piece + "\"}]");
  // Guarded by ok, because gen() has nothing to return when the load failed.
  if (ok) f.gen().setEnabled(false);
  return ok;
}

std::vector<eng::GameObject*> poolOf(TrackFixture& f, Type type) {
  std::vector<eng::GameObject*> out;
  for (auto& r : f.gen().trackObjectPool)
    if (r->getComponent<TrackObject>()->objectType == type) out.push_back(r.get());
  return out;
}

// The placed object standing where the placeholder `name` stands, or null.
eng::GameObject* placedAt(TrackFixture& f, eng::GameObject* piece, const std::string& name) {
  eng::GameObject* ph = piece->findChild("trackObjects/" + name);
  if (!ph) return nullptr;
  // Matches by exact world position, which works because an object is put precisely where its
  // placeholder stands. Slots of one piece therefore need distinct positions, or the wrong object
  // could be returned.
  for (eng::GameObject* o : f.placed(piece))
    if (o->transform().position() == ph->transform().position()) return o;
  return nullptr;
}

TEST(TrackPopulation, EachPlaceholderGetsAMatchingIdleCopyWhereItStands) {
  TrackFixture f;
  // The slots cover an exact type, a draw by group and types without a group. The last two cannot
  // be filled: StaticParwet has a catalogue count of 0, and no listed object belongs to "Tunnels".
  ASSERT_TRUE(
      loadWith(f, "p",
               {{"lionExact", "MovingObstaclesSingle", "MovingLion", {6, 0, 10}, true, true},
                {"mover", "MovingObstaclesSingle", "None", {-6, 0, 20}},
                {"crocoType", "None", "StaticCroco", {0, 0, 30}},
                {"vacuumType", "None", "PowerupVacuum", {0, 1.5f, 40}},
                {"parwet", "None", "StaticParwet", {6, 0, 50}},
                {"tunnels", "Tunnels", "None", {0, 0, 60}}}));
  TrackGenerator& g = f.gen();
  // Pieces are copied into the pool at load, so this one can be inspected before it is laid.
  eng::GameObject* p = f.pieceById("p");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->findChild("trackObjects/lionExact")->transform().children().empty())
      << "editor previews are removed from pooled pieces";
  g.GenerateTracks();
  ASSERT_EQ(p->transform().position().z, 100.f);
  // Four of the six placeholders are filled; "parwet" and "tunnels" stay empty.
  ASSERT_EQ(f.placed(p).size(), 4u);

  const std::pair<const char*, std::set<Type>> expected[] = {
      {"lionExact", {Type::MovingLion}},
      {"mover", {Type::MovingLion, Type::MovingZebra}},
      {"crocoType", {Type::StaticCroco}},
      {"vacuumType", {Type::PowerupVacuum}}};
  for (auto& [name, types] : expected) {
    eng::GameObject* o = placedAt(f, p, name);
    ASSERT_NE(o, nullptr) << name;
    TrackObject* to = o->getComponent<TrackObject>();
    EXPECT_TRUE(types.count(to->objectType)) << name << " got " << o->name();
    EXPECT_TRUE(to->positioned) << name;
    EXPECT_FALSE(to->placeHolder) << name;
    EXPECT_TRUE(o->activeInHierarchy()) << name;
    EXPECT_EQ(o->transform().parent(), &p->findChild("trackObjects")->transform()) << name;
  }
  // The slot's z of 10 is relative to the piece, which lies at 100, so the object stands at 110.
  EXPECT_EQ(placedAt(f, p, "lionExact")->transform().position(), glm::vec3(6, 0, 110));
  // The wording shows which search failed: "Regular" for a placeholder with a type and no group,
  // "Shuffled" for one with a group. The placeholder's name follows without a space.
  EXPECT_EQ(f.log().count("Regular Item not foundparwet"), 1);
  EXPECT_EQ(f.log().count("Shuffled Item not foundtunnels"), 1);
  EXPECT_TRUE(poolOf(f, Type::StaticParwet).empty());
}

TEST(TrackPopulation, GroupDrawsTakeOnlyIdleCopiesAndTheEleventhLionStaysEmpty) {
  // Ten exact lions use up the lions: the group placeholders after them can only draw zebras,
  // and an eleventh exact lion finds none.
  std::vector<Slot> slots;
  for (int i = 0; i < 10; ++i)
    slots.push_back({"lion" + std::to_string(i), "None", "MovingLion", {0, 0, float(i)}});
  for (int i = 0; i < 5; ++i)
    slots.push_back(
        {"mover" + std::to_string(i), "MovingObstaclesSingle", "None", {6, 0, float(i)}});
  // Two more requests for a lion, one by type alone and one through a group with the exact flag,
  // so that both searches meet an exhausted pool.
  slots.push_back({"lion10", "None", "MovingLion", {-6, 0, 50}});
  slots.push_back({"lastLion", "MovingObstaclesSingle", "MovingLion", {-6, 0, 60}, true});
  TrackFixture f;
  ASSERT_TRUE(loadWith(f, "herd", slots));
  f.gen().GenerateTracks();
  eng::GameObject* p = f.pieceById("herd");
  std::map<Type, int> placed;
  std::set<eng::GameObject*> distinct;
  for (eng::GameObject* o : f.placed(p)) {
    ++placed[o->getComponent<TrackObject>()->objectType];
    distinct.insert(o);
  }
  EXPECT_EQ(placed[Type::MovingLion], 10);
  EXPECT_EQ(placed[Type::MovingZebra], 5);
  // Of 17 placeholders 15 are filled, and 15 different pointers prove that no copy was handed out
  // twice.
  EXPECT_EQ(distinct.size(), 15u);
  EXPECT_EQ(placedAt(f, p, "lion10"), nullptr);
  EXPECT_EQ(f.log().count("Regular Item not foundlion10"), 1);
  EXPECT_EQ(f.log().count("Shuffled Item not foundlastLion"), 1);
}

TEST(TrackPopulation, WithoutAPowerUpManagerGroupPowerUpsAreRefusedTypePowerUpsArePlaced) {
  TrackFixture f;
  ASSERT_TRUE(loadWith(f, "p",
                       {{"powerUp", "PowerUps", "None", {0, 1, 10}},
                        {"pickable", "Pickables", "None", {0, 1, 20}},
                        {"exactVacuum", "PowerUps", "PowerupVacuum", {0, 1, 30}, true},
                        {"vacuumType", "None", "PowerupVacuum", {6, 1, 40}}}));
  f.gen().GenerateTracks();
  eng::GameObject* p = f.pieceById("p");
  // Only "vacuumType" is filled. The group slots are refused without a manager, and the exact flag
  // on "exactVacuum" does not help, since it still names the "PowerUps" group.
  ASSERT_EQ(f.placed(p).size(), 1u);
  eng::GameObject* placed = placedAt(f, p, "vacuumType");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->getComponent<TrackObject>()->objectType, Type::PowerupVacuum);
  // A refused draw has already picked a copy, so each copy other than the placed one must be back
  // in its idle state; otherwise every refusal would drain the pool.
  for (Type t : {Type::PowerupVacuum, Type::PickableFruit})
    for (eng::GameObject* o : poolOf(f, t))
      if (o != placed) {
        EXPECT_TRUE(f.idleObject(o)) << o->name() << " was drawn and must be idle again";
      }
  EXPECT_EQ(poolOf(f, Type::PowerupVacuum).size(), 10u);
  // A refusal is not a failed search, so it must not be logged as one.
  EXPECT_FALSE(f.log().contains("Shuffled Item not found"));
}

TEST(TrackPopulation, GroupPowerUpsAskTheManagerOnceEachAndAreRefusedWhileOneRuns) {
  using Kind = PowerUpType;
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    TrackFixture f;
    ASSERT_TRUE(loadWith(f, "p",
                         {{"powerUp", "PowerUps", "None", {0, 1, 10}},
                          {"pickable", "Pickables", "None", {0, 1, 20}}}));
    // The manager is added after the scene has loaded but before anything is laid, so it is there
    // when the group slots ask for permission.
    PowerupController* pc = f.world.find("Game")->addComponent<PowerupController>();
    ASSERT_EQ(PowerupController::Instance(), pc);
    // With both values at 0 each kind is due at once, which leaves the running power-up as the
    // only reason for a refusal.
    for (PowerUp& r : pc->powerUps) r.spawnAt = r.counter = 0;  // every kind's turn is now
    if (running) pc->activatePowerUp(Kind::Vacuum);
    f.gen().GenerateTracks();
    eng::GameObject* p = f.pieceById("p");
    ASSERT_NE(p, nullptr);
    eng::GameObject* power = placedAt(f, p, "powerUp");
    eng::GameObject* pick = placedAt(f, p, "pickable");
    // One check serves both rounds: the slot is filled exactly when no power-up runs. The running
    // one is a vacuum, yet the fruit in the "Pickables" slot is held back too.
    EXPECT_EQ(power != nullptr, !running);
    EXPECT_EQ(pick != nullptr, !running);
    if (power) {
      EXPECT_EQ(power->getComponent<TrackObject>()->objectType, Type::PowerupVacuum);
    }
    if (pick) {
      EXPECT_EQ(pick->getComponent<TrackObject>()->objectType, Type::PickableFruit);
    }
    // One request each, counted whatever the answer; other kinds untouched.
    EXPECT_EQ(pc->getPowerUp(Kind::Vacuum)->counter, 1);
    EXPECT_EQ(pc->getPowerUp(Kind::Fruit)->counter, 1);
    // No letter was drawn, so its counter must not move.
    EXPECT_EQ(pc->getPowerUp(Kind::Letter)->counter, 0);
    for (Type t : {Type::PowerupVacuum, Type::PickableFruit})
      for (eng::GameObject* o : poolOf(f, t))
        if (o != power && o != pick) {
          EXPECT_TRUE(f.idleObject(o)) << o->name();
        }
  }
}

TEST(TrackPopulation, MissingObjectRootsAreReportedOrPassedOver) {
  TrackFixture f;
  // With no slots the piece still has its "trackObjects" child, only empty, so the opening piece
  // is the only one of these two without it.
  ASSERT_TRUE(loadWith(f, "p", {}));
  // A null root is reported once and the call returns without placing anything.
  f.gen().populateTrackObjects(nullptr);
  EXPECT_EQ(f.log().count("trackObjectsRoot yok"), 1);
  // A piece without "trackObjects" (the opening piece here) is laid without a word.
  f.log().clear();
  f.gen().GenerateTracks();
  EXPECT_NE(f.pieceById("open"), nullptr);
  EXPECT_TRUE(f.pieceById("open")->activeSelf());
  EXPECT_FALSE(f.log().contains("yok"));
}

TEST(TrackPopulation, RecycledObjectsAreHandedOutAgain) {
  std::vector<Slot> slots;
  // The slots stand 9 apart, from 0 to 81, and use all ten lions of the catalogue, so a second
  // filling can succeed only if the first ten have come back.
  for (int i = 0; i < 10; ++i)
    slots.push_back({"lion" + std::to_string(i), "None", "MovingLion", {0, 0, float(i * 9)}});
  TrackFixture f;
  ASSERT_TRUE(loadWith(f, "lions", slots));
  TrackGenerator& g = f.gen();
  eng::GameObject* p = f.pieceById("lions");
  g.GenerateTracks();  // opening 0-100, lions 100-200, fallback 200-300
  ASSERT_EQ(p->transform().position().z, 100.f);
  ASSERT_EQ(f.placed(p).size(), 10u);
  // Past the lions' far end + 50: the pass recycles them first, so the same piece, the only
  // regular one, is laid again at 300 and filled from the same ten lions.
  f.runnerTo(251.f);
  g.GenerateTracks();
  EXPECT_EQ(p->transform().position().z, 300.f);
  EXPECT_EQ(f.placed(p).size(), 10u);
  // The piece now starts at 300 and "lion9" stands 81 into it, which gives 381.
  EXPECT_EQ(placedAt(f, p, "lion9")->transform().position(), glm::vec3(0, 0, 381));
  // Had the objects not been returned before the piece was filled again, the lion search would
  // have logged this line.
  EXPECT_FALSE(f.log().contains("Regular Item not found"));
}

}  // namespace
}  // namespace track_test
