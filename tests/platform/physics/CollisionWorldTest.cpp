// Trigger contacts, ray casts and sweeps of the Bullet-backed collision world.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/CollisionWorld.h"

namespace eng {
namespace {

class CollisionWorldTest : public ::testing::Test {
 protected:
  // Takes a centre and full edge lengths, so a size of 2 reaches 1 to each side. The geometry
  // stays around the origin and the pose carries the centre, so turning or scaling the pose works
  // about the middle of the box.
  ShapeId box(glm::vec3 center, glm::vec3 size, bool trigger = false, bool body = false) {
    ShapeDesc d;
    d.geometry = ShapeGeometry::box({0, 0, 0}, size);
    d.pose.position = center;
    d.trigger = trigger;
    d.body = body;
    return world.add(d);
  }
  ShapeId bodySphere(glm::vec3 center, float radius) {
    ShapeDesc d;
    d.geometry = ShapeGeometry::sphere({0, 0, 0}, radius);
    d.pose.position = center;
    d.body = true;
    return world.add(d);
  }
  // Reads the pose back first so that rotation and scale are kept.
  void moveTo(ShapeId id, glm::vec3 p) {
    Pose pose = world.pose(id);
    pose.position = p;
    world.setPose(id, pose);
  }
  bool entered(ShapeId a, ShapeId b) const { return has(world.entered(), a, b); }
  bool exited(ShapeId a, ShapeId b) const { return has(world.exited(), a, b); }
  // Accepts the pair in either order, so tests don't depend on which shape the world lists first.
  static bool has(std::span<const ContactPair> pairs, ShapeId a, ShapeId b) {
    for (const ContactPair& p : pairs)
      if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return true;
    return false;
  }

  CollisionWorld world;
};

TEST_F(CollisionWorldTest, TriggerEnterStayExit) {
  const ShapeId coin = box({0, 0, 10}, {1, 1, 1}, true);
  const ShapeId runner = bodySphere({0, 0, 0}, .5f);

  world.updateContacts();
  EXPECT_TRUE(world.entered().empty());

  // The coin spans z 9.5 to 10.5 and the sphere now reaches 9.7, an overlap of 0.2.
  moveTo(runner, {0, 0, 9.2f});
  world.updateContacts();
  EXPECT_TRUE(entered(coin, runner));
  EXPECT_TRUE(world.touching(coin, runner));

  moveTo(runner, {0, 0, 9.8f});  // still inside: no new event
  world.updateContacts();
  EXPECT_TRUE(world.entered().empty());
  EXPECT_TRUE(world.exited().empty());

  // The sphere's near side is at 11.5, clear of the coin's far face at 10.5.
  moveTo(runner, {0, 0, 12});
  world.updateContacts();
  EXPECT_TRUE(exited(coin, runner));
  EXPECT_FALSE(world.touching(coin, runner));
}

TEST_F(CollisionWorldTest, PairsNeedATriggerAndABody) {
  // The five boxes are 2 wide and shifted by at most 0.5, so they all overlap. A missing pair is
  // therefore due to the flags and not to distance.
  const ShapeId trigger = box({0, 0, 0}, {2, 2, 2}, true);
  const ShapeId otherTrigger = box({0, 0, 0.5f}, {2, 2, 2}, true);
  const ShapeId scenery = box({0, 0, -0.5f}, {2, 2, 2});
  const ShapeId solidBody = box({0.5f, 0, 0}, {2, 2, 2}, false, true);
  const ShapeId otherSolidBody = box({-0.5f, 0, 0}, {2, 2, 2}, false, true);
  world.updateContacts();
  EXPECT_TRUE(entered(trigger, solidBody));
  EXPECT_TRUE(entered(otherTrigger, solidBody));
  EXPECT_TRUE(entered(trigger, otherSolidBody));
  EXPECT_FALSE(entered(trigger, otherTrigger));
  EXPECT_FALSE(entered(trigger, scenery));
  EXPECT_FALSE(entered(scenery, solidBody));
  EXPECT_FALSE(entered(solidBody, otherSolidBody));
  EXPECT_EQ(world.entered().size(), 4u);  // the fourth: otherTrigger with otherSolidBody
}

TEST_F(CollisionWorldTest, ABodysTriggerMeetsScenery) {
  const ShapeId scenery = box({0, 0, 0}, {2, 2, 2});
  // Both triggers reach 0.5 into the scenery, one from above and one from below; the body flag is
  // the only difference that matters.
  const ShapeId bodyTrigger = box({0, 1.5f, 0}, {1, 2, 1}, true, true);
  const ShapeId plainTrigger = box({0, -1.5f, 0}, {1, 2, 1}, true);
  world.updateContacts();
  EXPECT_TRUE(world.touching(scenery, bodyTrigger));
  EXPECT_FALSE(world.touching(scenery, plainTrigger));
}

TEST_F(CollisionWorldTest, DisabledOrRemovedShapeLeavesWithoutExit) {
  const ShapeId coin = box({0, 0, 0}, {1, 1, 1}, true);
  const ShapeId runner = bodySphere({0, 0, 0}, .5f);
  world.updateContacts();
  ASSERT_TRUE(entered(coin, runner));

  world.setEnabled(coin, false);
  // The runner alone is left active; the coin still exists and can be enabled again.
  EXPECT_EQ(world.activeCount(), 1u);
  world.updateContacts();
  EXPECT_TRUE(world.exited().empty());

  // Coming back while still overlapping is a fresh contact.
  world.setEnabled(coin, true);
  world.updateContacts();
  EXPECT_TRUE(entered(coin, runner));

  // Removing a shape during a contact drops the contact silently, as disabling does, so code that
  // waits for an exit won't hear of it.
  world.remove(runner);
  EXPECT_FALSE(world.contains(runner));
  world.updateContacts();
  EXPECT_TRUE(world.exited().empty());
  EXPECT_EQ(world.contactCount(), 0u);
}

TEST_F(CollisionWorldTest, PendingReportsAreSilencedWhenASideLeaves) {
  const ShapeId coin = box({0, 0, 0}, {1, 1, 1}, true);
  const ShapeId runner = bodySphere({0, 0, 0}, .5f);
  world.updateContacts();
  ASSERT_EQ(world.entered().size(), 1u);
  // As if a handler deactivated the coin while the reports were being delivered.
  world.setEnabled(coin, false);
  // The list keeps its length, so a loop walking it isn't disturbed; whoever delivers the reports
  // has to ask live() for each pair.
  ASSERT_EQ(world.entered().size(), 1u);
  EXPECT_FALSE(world.entered()[0].live());
  (void)runner;
}

TEST_F(CollisionWorldTest, RotatedTriggerUsesItsRealShape) {
  // A long thin bar yawed 45 degrees: the corner of its bounds is empty space.
  ShapeDesc d;
  d.geometry = ShapeGeometry::box({0, 0, 0}, {10, 1, 0.5f});
  d.pose.rotation = glm::angleAxis(glm::radians(45.f), glm::vec3(0, 1, 0));
  d.trigger = true;
  const ShapeId bar = world.add(d);
  // The bar's long axis runs through (3, 0, -3). This probe is about 4.24 from that axis, far
  // beyond the bar's half thickness of 0.25 plus its own radius of 0.3, while the bounds reach
  // about 3.7 along x and z.
  const ShapeId probe = bodySphere({3, 0, 3}, .3f);  // inside the bounds, off the bar
  world.updateContacts();
  EXPECT_TRUE(world.bounds(bar).contains({3, 0, 3}));
  EXPECT_FALSE(world.touching(bar, probe));
  moveTo(probe, {3, 0, -3});  // on the bar's diagonal
  world.updateContacts();
  EXPECT_TRUE(world.touching(bar, probe));
}

TEST_F(CollisionWorldTest, RaycastAllReturnsEveryHitNearestFirst) {
  const ShapeId far = box({0, 0, 20}, {2, 2, 2});
  const ShapeId trigger = box({0, 0, 5}, {2, 2, 2}, true);
  const ShapeId nearer = box({0, 0, 10}, {2, 2, 2});
  const ShapeId parked = box({0, 0, 15}, {2, 2, 2});
  world.setEnabled(parked, false);
  box({5, 0, 10}, {2, 2, 2});  // off the ray

  // The direction has length 2, yet distances come back in world units: the trigger's near face is
  // at 5 - 1 = 4 and not at half that. The disabled box at 15 would otherwise be the third hit.
  const std::vector<RayHit> hits = world.raycastAll({0, 0, 0}, {0, 0, 2}, 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].shape, trigger);
  EXPECT_TRUE(hits[0].trigger);
  EXPECT_NEAR(hits[0].distance, 4, 1e-3f);
  EXPECT_NEAR(hits[0].point.z, 4, 1e-3f);
  EXPECT_NEAR(hits[0].normal.z, -1, 1e-3f);
  EXPECT_EQ(hits[1].shape, nearer);
  EXPECT_NEAR(hits[1].distance, 9, 1e-3f);
  EXPECT_EQ(hits[2].shape, far);

  // With a reach of 8 only the trigger at 4 is found, as the next face is at 9.
  EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 8).size(), 1u);
}

TEST_F(CollisionWorldTest, RaycastRefusesUnusableInput) {
  LogCapture log;
  // A zero direction can't be normalised; the cast answers with an empty list and a log line.
  EXPECT_TRUE(world.raycastAll({0, 0, 0}, {0, 0, 0}, 10).empty());
  EXPECT_TRUE(log.contains("ray cast refused"));
}

TEST_F(CollisionWorldTest, CapsuleSweepStopsAtSolidsAndPassesTriggers) {
  box({0, 0, 5}, {4, 4, 1}, true);
  const ShapeId wall = box({0, 0, 10}, {4, 4, 1});
  CapsuleCast cast;
  cast.radius = .5f;
  cast.height = 2;
  cast.from = {0, 0, 0};
  cast.to = {0, 0, 20};
  SweepHit hit;
  ASSERT_TRUE(world.sweepCapsule(cast, hit));
  EXPECT_EQ(hit.shape, wall);
  // The wall's face is at 9.5 and the capsule's side leads its centre by 0.5, so the centre
  // travels 9 of 20, a fraction of 0.45. Had the trigger slab blocked, it would have stopped at 4.
  EXPECT_NEAR(hit.fraction * 20, 9.5f - .5f, 0.01f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);  // out of the wall, towards the caster
}

// A capsule moving straight down onto the flat top of an upright box takes a short cut;
// it must land where Bullet's own cast does. The same box turned by a hair about x goes
// through Bullet's cast, and the two answers are compared case by case.
TEST(CollisionWorldDropTest, FallingOntoAFlatTopMatchesBulletsOwnCast) {
  struct Case {
    const char* what;
    glm::vec3 boxCenter, boxSize;
    float yawDegrees;
    glm::vec3 capsuleFrom;
    float drop;
  };
  // Height 2 is measured over the whole capsule, so its bottom is 1 below the centre. In the first
  // case it starts 0.05 above the ground and lands early in the drop. Beside the box, the round
  // end still meets the edge after about 0.6. Out of reach, the bottom ends at 2 with the top face
  // at 1, so both casts must miss.
  const Case cases[] = {
      {"on a track piece's ground", {0, -0.5f, 100}, {18, 1, 200}, 0, {0, 1.05f, 150}, 0.75f},
      {"far down the track", {6, -0.5f, 9000}, {18, 1, 200}, 0, {6, 1.05f, 9080}, 0.75f},
      {"in the sky", {0, 999.5f, 4000}, {18, 1, 200}, 0, {0, 1001.05f, 4010}, 0.75f},
      {"on a turned bale", {2, 1, 30}, {3, 2, 3}, 30, {2.3f, 3.2f, 30.4f}, 0.5f},
      {"just inside the edge", {0, 0, 0}, {4, 2, 4}, 0, {1.9f, 2.5f, 0}, 1.f},
      {"over the rounded edge", {0, 0, 0}, {4, 2, 4}, 0, {1.99f, 2.5f, 0}, 1.f},
      {"beside the box", {0, 0, 0}, {4, 2, 4}, 0, {2.3f, 2.5f, 0}, 1.f},
      {"out of reach", {0, 0, 0}, {4, 2, 4}, 0, {0, 4.f, 0}, 1.f},
      {"already resting on it", {0, 0, 0}, {4, 2, 4}, 0, {0, 2.0005f, 0}, 1.f},
  };
  for (const Case& c : cases) {
    SweepHit hits[2];
    bool found[2];
    for (int tilted = 0; tilted < 2; ++tilted) {
      CollisionWorld world;
      ShapeDesc d;
      d.geometry = ShapeGeometry::box({0, 0, 0}, c.boxSize);
      d.pose.position = c.boxCenter;
      // The tilt of 1e-6 radians shifts the surface by at most about 8e-5 here, 80 from the box's
      // centre, which stays within the 2e-4 allowed below.
      d.pose.rotation =
          yawDegrees(c.yawDegrees) * glm::angleAxis(tilted ? 1e-6f : 0.f, glm::vec3(1, 0, 0));
      world.add(d);
      CapsuleCast cast;
      cast.radius = .5f;
      cast.height = 2;
      cast.from = c.capsuleFrom;
      cast.to = c.capsuleFrom - glm::vec3(0, c.drop, 0);
      found[tilted] = world.sweepCapsule(cast, hits[tilted]);
    }
    ASSERT_EQ(found[0], found[1]) << c.what;
    // When both casts miss there is no hit to compare.
    if (!found[0]) continue;
    // Fractions are multiplied by the drop so that the tolerance is a distance and means the same
    // for each case.
    EXPECT_NEAR(hits[0].fraction * c.drop, hits[1].fraction * c.drop, 2e-4f) << c.what;
    EXPECT_NEAR(hits[0].normal.y, hits[1].normal.y, 1e-4f) << c.what;
  }
}

// The mover's queries keep their own list of what can block; it must follow the shapes.
TEST_F(CollisionWorldTest, BlockersFollowTheirShapes) {
  const ShapeId crate = box({0, 0, 10}, {2, 2, 2});
  const ShapeId coin = box({0, 0, 5}, {2, 2, 2}, true);
  // The crate alone counts; a trigger is not a blocker.
  EXPECT_EQ(world.blockerCount(), 1u);
  CapsuleCast cast;
  cast.radius = .5f;
  cast.height = 2;
  cast.to = {0, 0, 20};
  SweepHit hit;
  ASSERT_TRUE(world.sweepCapsule(cast, hit));
  EXPECT_EQ(hit.shape, crate);

  world.setFlags(coin, false, false);  // the trigger becomes a solid: it blocks now
  ASSERT_TRUE(world.sweepCapsule(cast, hit));
  // The coin's near face at 4 now lies before the crate's at 9, so it has to be the one reported.
  EXPECT_EQ(hit.shape, coin);
  world.setEnabled(coin, false);
  moveTo(crate, {0, 0, 15});  // and moved, it blocks where it is now
  ASSERT_TRUE(world.sweepCapsule(cast, hit));
  EXPECT_EQ(hit.shape, crate);
  // The crate's face is at 14 after the move, and the radius takes off 0.5.
  EXPECT_NEAR(hit.fraction * 20, 13.5f, 0.01f);
  std::vector<RayHit> ray;
  world.raycastSolids({0, 0, 0}, {0, 0, 1}, 30, ray);
  ASSERT_EQ(ray.size(), 1u);
  EXPECT_EQ(ray[0].shape, crate);
  world.remove(crate);
  // The coin still exists as a solid but is disabled, and disabled shapes don't count as blockers.
  EXPECT_EQ(world.blockerCount(), 0u);
  EXPECT_FALSE(world.sweepCapsule(cast, hit));
}

TEST_F(CollisionWorldTest, CapsulePenetrationPointsOutOfTheSolid) {
  box({0, -1, 0}, {10, 2, 10});  // ground top at y = 0
  Penetration p[4];
  // The capsule's bottom is at 0.8 - 1 = -0.2, hence the depth of 0.2 with the normal pointing up.
  // The last argument matches the size of the array that receives the results.
  const int n = world.capsulePenetrations(.5f, 2, {0, 0.8f, 0}, {}, p, 4);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(p[0].normal.y, 1, 1e-3f);
  EXPECT_NEAR(p[0].depth, 0.2f, 0.01f);
}

TEST_F(CollisionWorldTest, RescalingMovesBoundsAndContacts) {
  const ShapeId coin = box({0, 0, 0}, {1, 1, 1}, true);
  const ShapeId runner = bodySphere({0, 0, 2}, .5f);
  world.updateContacts();
  EXPECT_FALSE(world.touching(coin, runner));
  Pose grown = world.pose(coin);
  grown.scale = glm::vec3(4);
  world.setPose(coin, grown);
  // Size 1 scaled by 4 reaches 2 from the centre. The bounds are right straight after setPose(),
  // while the contact with the sphere, whose near side is at z 1.5, shows only after
  // updateContacts().
  EXPECT_EQ(world.bounds(coin).max, glm::vec3(2, 2, 2));
  world.updateContacts();
  EXPECT_TRUE(entered(coin, runner));
}

TEST_F(CollisionWorldTest, StaleHandlesAreIgnored) {
  const ShapeId a = box({0, 0, 0}, {1, 1, 1});
  world.remove(a);
  const ShapeId b = box({5, 0, 0}, {1, 1, 1});
  EXPECT_EQ(a.index, b.index);      // the slot is reused...
  EXPECT_FALSE(world.contains(a));  // ...but the old handle does not reach the new shape
  // Acting through the old handle must do nothing; if only the index were looked at, this would
  // switch off b.
  world.setEnabled(a, false);
  EXPECT_TRUE(world.isEnabled(b));
  EXPECT_EQ(world.shapeCount(), 1u);
}

}  // namespace
}  // namespace eng
