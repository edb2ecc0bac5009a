// The object catalogue as the game code expects it: one template per type with copies, in
// the right group, with the children, tags and collider names the runner and the track look up.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "tests/content/ContentLibrary.h"
#include "tests/content/PieceFairness.h"

namespace content_test {
namespace {

using G = TrackObject::ObjectGroup;
using T = TrackObject::ObjectType;

// Checks the object templates by walking them through the shared ContentLibrary: names are picked
// by type or group, then each root's children, tags, colliders and obstacle boxes are compared
// with fixed expectations. Loops over a type or group check nothing when it is empty, so the table
// test, which wants one template for each listed type, gives the other tests their footing. The
// later tests go from structure to behaviour, using PieceFairness::laneState to ask what a
// template's boxes demand of a runner in a given lane. EXPECT lets a test go on to the next
// template, while ASSERT guards pointers and sizes used right after it and ends that test.
ContentLibrary& lib() { return ContentLibrary::get(); }

// Takes null and hands it on, so the result of findChild can go straight in. A missing child and a
// child without a collider both come back as nullptr, and one check covers the two.
eng::Collider* colliderOf(eng::GameObject* obj) {
  return obj ? obj->getComponent<eng::Collider>() : nullptr;
}

TEST(ContentTemplates, EveryTemplateLoads) {
  // Each load error becomes its own failure that does not stop the test, so one run names all of
  // them.
  for (const std::string& e : lib().loadErrors()) ADD_FAILURE() << e;
  // With an empty catalogue or piece list, loops over these names would pass without having looked
  // at anything.
  EXPECT_FALSE(lib().catalogue().empty());
  EXPECT_FALSE(lib().pieces().empty());
}

// Checks both ways: each row of the table must find its template, and each template in the
// catalogue must be of a type that gets copies.
TEST(ObjectCatalogue, EveryTypeWithCopiesHasTemplatesOfItsGroup) {
  // A new type with copies needs a row here, with the group its template is meant to carry. Types
  // in group None are drawn by type alone, since they share no meaningful group.
  const std::pair<T, G> table[] = {{T::PointsSingle, G::None},
                                   {T::PointsLine, G::None},
                                   {T::PointsCurve, G::None},
                                   {T::PointsMovingLine, G::None},
                                   {T::Ramp, G::None},
                                   {T::PowerupVacuum, G::PowerUps},
                                   {T::PowerupBomb, G::PowerUps},
                                   {T::PowerupBomb1, G::PowerUps},
                                   {T::PickableLetter, G::Pickables},
                                   {T::PickableFruit, G::Pickables},
                                   {T::BarrierUp, G::Barriers},
                                   {T::BarrierDown, G::Barriers},
                                   {T::BarrierUpDown, G::Barriers},
                                   {T::StaticCroco, G::CharacterObstacles},
                                   {T::StaticMonke, G::CharacterObstacles},
                                   {T::StaticGruba, G::CharacterObstacles},
                                   {T::StaticWaba, G::CharacterObstacles},
                                   {T::TunnelCenter, G::Tunnels},
                                   {T::TunnelRight, G::Tunnels},
                                   {T::TunnelLeft, G::Tunnels},
                                   {T::Tunnel2Path, G::Tunnels},
                                   {T::BaleYellow1, G::Bales1},
                                   {T::BaleGreen1, G::Bales1},
                                   {T::BaleGray1, G::Bales1},
                                   {T::BaleYellow3, G::Bales3},
                                   {T::BaleGreen3, G::Bales3},
                                   {T::BaleGray3, G::Bales3},
                                   {T::BaleYellow5, G::Bales5},
                                   {T::BaleGreen5, G::Bales5},
                                   {T::BaleGray5, G::Bales5},
                                   {T::MovingElephant, G::MovingObstaclesSingle},
                                   {T::MovingGazelle, G::MovingObstaclesSingle},
                                   {T::MovingGireffe, G::MovingObstaclesSingle},
                                   {T::MovingHippo, G::MovingObstaclesSingle},
                                   {T::MovingLion, G::MovingObstaclesSingle},
                                   {T::MovingRhino, G::MovingObstaclesSingle},
                                   {T::MovingTiger, G::MovingObstaclesSingle},
                                   {T::MovingZebra, G::MovingObstaclesSingle},
                                   {T::TrailYellow3, G::MovingObstaclesTrail3},
                                   {T::TrailGreen3, G::MovingObstaclesTrail3},
                                   {T::TrailGray3, G::MovingObstaclesTrail3},
                                   {T::TrailYellow5, G::MovingObstaclesTrail5},
                                   {T::TrailGreen5, G::MovingObstaclesTrail5},
                                   {T::TrailGray5, G::MovingObstaclesTrail5}};
  int withCopies = 0;
  for (auto& [type, name] : eng::EnumNames<T>::list())
    if (TrackObject::catalogueCount(type) > 0) ++withCopies;
  // Compares counts only. The table has 44 rows, so giving copies to one more type without adding
  // a row makes this 44 against 45.
  EXPECT_EQ(std::size(table), static_cast<size_t>(withCopies))
      << "the table lists every type with copies";
  for (auto [type, group] : table) {
    // The count check does not stop the test, so with two templates of a type both still have
    // their group, flag and ID looked at.
    std::vector<std::string> names = lib().ofType(type);
    EXPECT_EQ(names.size(), 1u) << typeName(type) << " should have exactly one template";
    for (const std::string& n : names) {
      TrackObject* to = lib().trackObject(n);
      EXPECT_EQ(to->objectGroup, group) << n << " is in " << groupName(to->objectGroup);
      // A template is the real object that a placeholder on a piece is measured by, so it must not
      // be marked as a placeholder itself.
      EXPECT_FALSE(to->placeHolder) << n;
      EXPECT_FALSE(to->ID.empty()) << n << " has no ID to report on a crash";
    }
  }
  // The reverse direction: a template whose type has a count of 0 would load and look right, yet
  // not turn up in play.
  for (const std::string& n : lib().catalogue())
    EXPECT_GT(TrackObject::catalogueCount(lib().trackObject(n)->objectType), 0)
        << n << " is of a type of which no copy is ever made";
}

TEST(ObjectCatalogue, PickupsCarryAPowerupTrigger) {
  // The single point is fetched by type because its group is None, and that group also holds the
  // point lines, the curve and the ramp.
  std::vector<std::string> pickups = lib().ofType(T::PointsSingle);
  for (G g : {G::PowerUps, G::Pickables})
    for (const std::string& n : lib().members(g)) pickups.push_back(n);
  // One single point, three power-ups and two pickables make 6. A template added to either group
  // changes the sum, and this number has to follow.
  ASSERT_EQ(pickups.size(), 6u);
  for (const std::string& n : pickups) {
    eng::GameObject* trigger = lib().root(n)->findChild("trigger");
    // Must be an ASSERT, as the next lines use the pointer. The same goes for the collider two
    // lines on.
    ASSERT_NE(trigger, nullptr) << n;
    EXPECT_EQ(trigger->tag(), "powerup") << n;
    ASSERT_NE(colliderOf(trigger), nullptr) << n;
    EXPECT_TRUE(colliderOf(trigger)->isTrigger()) << n;
    // The trigger already counts as one child of the root, so a sum of 1 means a bare trigger. A
    // second child, under the root or under the trigger, is taken as the visible part.
    EXPECT_GT(trigger->transform().children().size() + lib().root(n)->transform().children().size(),
              1u)
        << n << " has nothing to see";
  }
  for (const std::string& n : lib().ofType(T::PointsSingle))
    EXPECT_NE(lib().root(n)->findChild("coinMesh"), nullptr);
}

TEST(ObjectCatalogue, ObstacleCollidersAreSolidChildrenOfTheTrackObject) {
  // The runner reads the TrackObject on the struck collider's parent object.
  const G obstacleGroups[] = {G::CharacterObstacles,
                              G::Bales1,
                              G::Bales3,
                              G::Bales5,
                              G::Barriers,
                              G::Tunnels,
                              G::MovingObstaclesSingle,
                              G::MovingObstaclesTrail3,
                              G::MovingObstaclesTrail5};
  // Each template in these groups needs at least one direct child that is tagged, solid and
  // measurable.
  for (G g : obstacleGroups)
    for (const std::string& n : lib().members(g)) {
      eng::GameObject* root = lib().root(n);
      int found = 0;
      // Looks at direct children only. A tagged collider one level deeper has some other object as
      // its parent, and so does not count here.
      for (eng::Transform* c : root->transform().children()) {
        eng::GameObject* child = c->gameObject();
        // Other children, such as the enemies' trigger zones, the tunnels' duckPlace triggers and
        // the walkable bale tops, are passed over and may be triggers or not.
        if (child->tag() != "obstacle") continue;
        ASSERT_NE(colliderOf(child), nullptr) << n << "/" << child->name();
        EXPECT_FALSE(colliderOf(child)->isTrigger())
            << n << "/" << child->name() << " must block the runner";
        ++found;
      }
      // Without this count a template with no tagged child would run through the loop above and
      // pass.
      EXPECT_GT(found, 0) << n << " has no collider tagged obstacle under its root";
      // PieceFairness measures obstacles by these boxes. With an empty list it would skip the
      // template as no obstacle and judge a piece passable without it.
      EXPECT_FALSE(lib().obstacleBoxes(n).empty()) << n;
    }
  // Nothing outside those groups may crash the runner.
  for (G g : {G::None, G::PowerUps, G::Pickables})
    for (const std::string& n : lib().members(g)) EXPECT_TRUE(lib().obstacleBoxes(n).empty()) << n;
}

TEST(ObjectCatalogue, NamedPartsTheGameLooksUp) {
  struct Case {
    T type;
    std::vector<std::string> paths;
  };
  // Paths start at the template's root, and a slash goes down one level. Most rows stand for one
  // member of a family, and the loops further down cover whole groups.
  const Case cases[] = {
      {T::PointsMovingLine, {"movingMesh"}},
      {T::BarrierUp, {"barrier_up"}},
      {T::BarrierDown, {"barrier_down"}},
      {T::StaticCroco, {"obstacle", "trigger"}},
      {T::StaticMonke, {"obstacle", "trigger"}},
      {T::StaticGruba, {"obstacle", "trigger"}},
      {T::StaticWaba, {"obstacle", "trigger"}},
      {T::MovingElephant, {"movingMesh", "movingMesh/obstacle"}},
      {T::MovingGireffe, {"movingMesh", "movingMesh/obstacle"}},
      {T::TrailGray5, {"movingMesh"}},
      {T::PickableFruit, {"fruits/apple"}},
  };
  for (const Case& c : cases)
    for (const std::string& n : lib().ofType(c.type))
      for (const std::string& p : c.paths)
        EXPECT_NE(lib().root(n)->findChild(p), nullptr) << n << " lacks " << p;

  // The moving mesh has to hold a tagged collider itself. Were the only one on
  // movingMesh/obstacle, the struck collider's parent would be movingMesh and not the root that
  // carries the TrackObject.
  for (G g : {G::MovingObstaclesSingle, G::MovingObstaclesTrail3, G::MovingObstaclesTrail5})
    for (const std::string& n : lib().members(g)) {
      eng::GameObject* moving = lib().root(n)->findChild("movingMesh");
      ASSERT_NE(moving, nullptr) << n;
      EXPECT_EQ(moving->tag(), "obstacle") << n << ": the moving part carries the collider";
      EXPECT_NE(colliderOf(moving), nullptr) << n;
    }
  for (G g : {G::CharacterObstacles}) {
    for (const std::string& n : lib().members(g)) {
      // The runner comes from lower z, so a zone that reaches out towards it has a negative near
      // edge: a min.z of -62 passes the check below, -50 fails.
      eng::Collider* zone = colliderOf(lib().root(n)->findChild("trigger"));
      ASSERT_NE(zone, nullptr) << n;
      EXPECT_TRUE(zone->isTrigger()) << n;
      // The zone reaches 60 units ahead so that the enemy reacts before the runner arrives.
      EXPECT_LE(zone->bounds().min.z, -60.f) << n;
    }
  }
  for (const std::string& n : lib().ofType(T::PickableLetter)) {
    EXPECT_EQ(lib().trackObject(n)->ID, "letter");
    // Both ends are included, which gives 26 paths from letters/a to letters/z.
    for (char ch = 'a'; ch <= 'z'; ++ch)
      EXPECT_NE(lib().root(n)->findChild(std::string("letters/") + ch), nullptr) << "letter " << ch;
  }
  for (const std::string& n : lib().ofType(T::PickableFruit)) {
    EXPECT_EQ(lib().trackObject(n)->ID, "fruit");
    EXPECT_GE(lib().root(n)->findChild("fruits")->transform().children().size(), 3u);
  }
}

// Runs the lane rule on single templates whose answer is known. This ties the collider sizes to
// the limits in FairnessRules: a hurdle raised above 3 units would turn from Jump to Blocked and
// fail here.
TEST(ObjectCatalogue, EachObstacleAsksForItsMove) {
  using L = PieceFairness::Lane;
  struct Case {
    T type;
    L left, centre, right;  // the obstacle placed in the centre lane (tunnels span all three)
  };
  // BarrierUpDown is Blocked because neither a jump nor a roll clears it. The tunnels name their
  // open side, and Tunnel2Path is the reverse of TunnelCenter, with its wall in the middle.
  const Case cases[] = {
      {T::BarrierDown, L::Free, L::Jump, L::Free},
      {T::BarrierUp, L::Free, L::Roll, L::Free},
      {T::BarrierUpDown, L::Free, L::Blocked, L::Free},
      {T::BaleYellow1, L::Free, L::Blocked, L::Free},
      {T::BaleGreen5, L::Free, L::Blocked, L::Free},
      {T::TrailGray3, L::Free, L::Blocked, L::Free},
      {T::MovingLion, L::Free, L::Blocked, L::Free},
      {T::StaticMonke, L::Free, L::Blocked, L::Free},
      {T::TunnelCenter, L::Blocked, L::Free, L::Blocked},
      {T::TunnelLeft, L::Free, L::Blocked, L::Blocked},
      {T::TunnelRight, L::Blocked, L::Blocked, L::Free},
      {T::Tunnel2Path, L::Free, L::Blocked, L::Free},
  };
  for (const Case& c : cases)
    for (const std::string& n : lib().ofType(c.type)) {
      // The offset passed below is 0, so the template stands in the centre lane and only the
      // runner's lane changes.
      const auto& boxes = lib().obstacleBoxes(n);
      EXPECT_EQ(PieceFairness::laneState(boxes, 0.f, -6.f), c.left) << n << " left lane";
      EXPECT_EQ(PieceFairness::laneState(boxes, 0.f, 0.f), c.centre) << n << " centre lane";
      EXPECT_EQ(PieceFairness::laneState(boxes, 0.f, 6.f), c.right) << n << " right lane";
    }
  // Every open tunnel lane lowers the camera: a duckPlace trigger covers it.
  for (const std::string& n : lib().members(G::Tunnels)) {
    for (float lane : FairnessRules::kLanes) {
      // Walled lanes need no trigger. Tunnel2Path has two open lanes, at -6 and 6, and each is
      // checked for itself.
      if (PieceFairness::laneState(lib().obstacleBoxes(n), 0.f, lane) != L::Free) continue;
      bool covered = false;
      for (eng::Transform* c : lib().root(n)->transform().children()) {
        eng::Collider* col = colliderOf(c->gameObject());
        // Only the lane's centre line has to lie within the trigger's width: one from x 3 to 9
        // covers lane 6 but not lane 0. One wide trigger may cover several lanes.
        if (c->gameObject()->tag() == "duckPlace" && col && col->isTrigger() &&
            col->bounds().min.x <= lane && col->bounds().max.x >= lane)
          covered = true;
      }
      EXPECT_TRUE(covered) << n << " lane " << lane;
    }
  }
}

TEST(ObjectCatalogue, RampLeadsOntoTheBaleTops) {
  // The ramp's walkable top ends at the height of the bales' walkable tops, which stand
  // clear above their obstacle colliders so that a runner up there touches nothing to crash into.
  std::vector<std::string> ramps = lib().ofType(T::Ramp);
  // Exactly one ramp is expected, and the lines below read ramps[0] without another check.
  ASSERT_EQ(ramps.size(), 1u);
  eng::GameObject* surface = lib().root(ramps[0])->findChild("ramp_surface");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->tag(), "ground");
  // The bounds are an axis-aligned box, so the max.y of the sloping surface is the height of its
  // upper end, where the runner steps off.
  float rampTop = colliderOf(surface)->bounds().max.y;
  // Bales1 is left out, so a single bale is not required to have a walkable top.
  for (G g : {G::Bales3, G::Bales5})
    for (const std::string& n : lib().members(g)) {
      eng::GameObject* top = lib().root(n)->findChild("bale_top");
      ASSERT_NE(top, nullptr) << n;
      EXPECT_EQ(top->tag(), "ground") << n;
      float walk = colliderOf(top)->bounds().max.y;
      EXPECT_NEAR(walk, rampTop, 0.05f) << n;
      // With a top at 6 units, the obstacle boxes have to end at 5.75 or lower.
      for (const eng::Bounds& b : lib().obstacleBoxes(n)) EXPECT_LE(b.max.y, walk - 0.25f) << n;
    }
}

}  // namespace
}  // namespace content_test
