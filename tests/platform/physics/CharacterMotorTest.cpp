// The character mover: sliding, stepping, landing, ground contact and resizing.
#include <gtest/gtest.h>

#include "platform/physics/CharacterMotor.h"
#include "platform/physics/CollisionWorld.h"

namespace eng {
namespace {

constexpr float kDt = 0.02f;
// Comes to 0.04 units a step, half the skin width.
constexpr float kGravityPush = 100.f * kDt * kDt;  // what the runner presses down with each step
constexpr float kSkin = 0.08f;

// Starts each test with a capsule already standing on a large ground box. The capsule is 2 high
// with its centre 1 above the position, so the position is the point at its feet.
class CharacterMotorTest : public ::testing::Test {
 protected:
  CharacterMotorTest() {
    box({0, -1, 500}, {200, 2, 1200});  // ground, top at y = 0
    CharacterMotorSettings s;
    s.height = 2;
    s.radius = 0.5f;
    s.center = {0, 1, 0};
    s.skinWidth = kSkin;
    s.stepOffset = 0.3f;
    s.slopeLimit = 45;
    motor = std::make_unique<CharacterMotor>(world, s);
    // Starts half a unit up and presses down by one, so the first move ends in contact and the
    // motor is grounded before a test begins.
    motor->setPosition({0, 0.5f, 0});
    motor->move({0, -1, 0});
  }
  // The box is centred on its own origin and the pose places it, so a rotation turns it about its
  // centre. The size is the full extent, not half of it.
  ShapeId box(glm::vec3 center, glm::vec3 size, bool trigger = false,
              glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    ShapeDesc d;
    d.geometry = ShapeGeometry::box({0, 0, 0}, size);
    d.pose.position = center;
    d.pose.rotation = rotation;
    d.trigger = trigger;
    return world.add(d);
  }
  // Runs `steps` fixed steps with the runner's forward speed and gravity push.
  void run(int steps, glm::vec3 velocity) {
    for (int i = 0; i < steps; ++i) motor->move(velocity * kDt + glm::vec3(0, -kGravityPush, 0));
  }

  // Declared before the motor, which is built on it, so that the motor is destroyed first.
  CollisionWorld world;
  std::unique_ptr<CharacterMotor> motor;
};

TEST_F(CharacterMotorTest, RestsOnGroundAtSkinWidthAndStaysGrounded) {
  EXPECT_TRUE(motor->isGrounded());
  EXPECT_NEAR(motor->position().y, kSkin, 0.01f);
  EXPECT_TRUE(motor->collisionFlags() & kCollidedBelow);
  for (int i = 0; i < 200; ++i) {
    // Each step goes 65 * 0.02 = 1.3 units forward, 260 in all, which stays on the ground box: it
    // reaches to z = 1100.
    motor->move({0, -kGravityPush, 65 * kDt});
    ASSERT_TRUE(motor->isGrounded()) << "lost the ground at step " << i;
  }
  EXPECT_NEAR(motor->position().y, kSkin, 0.01f);
  EXPECT_NEAR(motor->position().z, 200 * 65 * kDt, 1e-3f);
}

TEST_F(CharacterMotorTest, GroundedReflectsTheLastMoveOnly) {
  ASSERT_TRUE(motor->isGrounded());
  motor->move({0, 0.5f, 0});
  EXPECT_FALSE(motor->isGrounded());
  // Drops only 0.04 of the 0.5 just climbed. Being grounded comes from contact in the last move,
  // not from being near the ground.
  motor->move({0, -kGravityPush, 0});
  EXPECT_FALSE(motor->isGrounded()) << "still 0.5 above the ground";
  motor->move({0, -1, 0});
  EXPECT_TRUE(motor->isGrounded());
}

TEST_F(CharacterMotorTest, SlidesAlongAWall) {
  box({2.5f, 2, 0}, {1, 4, 200});  // wall face at x = 2
  // Each move pushes diagonally into the wall. x stops at 2 - 0.5 - 0.08 = 1.42, while z could
  // reach 40 * 0.5 = 20; the test asks for at least 14 of that.
  for (int i = 0; i < 40; ++i) motor->move({0.5f, -kGravityPush, 0.5f});
  EXPECT_NEAR(motor->position().x, 2 - 0.5f - kSkin, 0.02f);
  EXPECT_GT(motor->position().z, 40 * 0.5f * 0.7f) << "the slide kept the along-wall motion";
  EXPECT_TRUE(motor->collisionFlags() & kCollidedSides);
  EXPECT_TRUE(motor->isGrounded());
}

TEST_F(CharacterMotorTest, SlidesAlongAWallThenLandsOnABoxTop) {
  box({2.5f, 2, 0}, {1, 4, 200});
  box({0, 1, 12}, {4, 2, 8});  // top at y = 2, from z = 8 to 16
  motor->move({0, 3, 0});      // jump above the box
  ASSERT_FALSE(motor->isGrounded());
  for (int i = 0; i < 30; ++i) motor->move({0.3f, 0, 0.4f});  // glide along the wall
  // The box starts at z = 8, so this makes sure the capsule is above it before the fall. Otherwise
  // it would land on the ground and the height check would mislead.
  ASSERT_GT(motor->position().z, 8.5f);
  float vy = 0;
  for (int i = 0; i < 100 && !motor->isGrounded(); ++i) {
    // Speed grows by 2 each step, so the drops are 0.04, 0.08, 0.12 and so on. The fall of 1 from
    // y = 3.08 to 2.08 takes about seven steps; the limit of 100 ends the loop if no ground is
    // found.
    vy -= 100 * kDt;
    motor->move({0.1f, vy * kDt, 0});
  }
  EXPECT_TRUE(motor->isGrounded());
  EXPECT_NEAR(motor->position().y, 2 + kSkin, 0.02f);
  EXPECT_NEAR(motor->groundNormal().y, 1, 1e-3f);
}

TEST_F(CharacterMotorTest, StepsUpLowLedgesButNotTallOnes) {
  struct Case {
    // The step offset is 0.3, so the heights lie on both sides of it: 0.1 and 0.25 are climbed,
    // 0.6 and 1.0 are not.
    float height;
    bool climbs;
  } cases[] = {{0.1f, true}, {0.25f, true}, {0.6f, false}, {1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // Each case gets a world of its own, so ledges of different heights do not pile up in the same
    // place.
    CollisionWorld w;
    ShapeDesc ground;
    ground.geometry = ShapeGeometry::box({0, -1, 0}, {200, 2, 200});
    w.add(ground);
    ShapeDesc ledge;
    ledge.geometry = ShapeGeometry::box({0, c.height / 2, 10}, {10, c.height, 10});
    w.add(ledge);  // near face at z = 5
    CharacterMotor m(w, motor->settings());
    m.setPosition({0, 0.2f, 0});
    m.move({0, -1, 0});
    // Free travel is 40 * 0.25 = 10 units, past the ledge's face at 5 and short of its far end at
    // 15, so a capsule that climbs is still on top when checked.
    for (int i = 0; i < 40; ++i) m.move({0, -kGravityPush, 0.25f});
    if (c.climbs) {
      EXPECT_GT(m.position().z, 9.f);
      EXPECT_NEAR(m.position().y, c.height + kSkin, 0.02f);
    } else {
      // Stopped at the face; bumping the edge may leave a little more than the skin.
      EXPECT_LT(m.position().z, 5 - 0.5f);
      // The expected stop is 5 - 0.5 - 0.08 = 4.42; the two limits allow 4.34 to 4.5.
      EXPECT_GT(m.position().z, 5 - 0.5f - 2 * kSkin);
      EXPECT_NEAR(m.position().y, kSkin, 0.02f);
      EXPECT_TRUE(m.collisionFlags() & kCollidedSides);
    }
    EXPECT_TRUE(m.isGrounded());
  }
}

TEST_F(CharacterMotorTest, DoesNotTunnelThroughAThinWallAtTopSpeed) {
  box({0, 2, 10.3f}, {10, 4, 0.05f});  // 5 cm thick
  for (int i = 0; i < 100; ++i) {
    // A step of 1.3 units is 26 times the wall's thickness, so testing only where a move ends
    // would not be enough to find the wall. The position is checked after each step to catch a
    // pass at the moment it happens.
    motor->move({0, -kGravityPush, 65 * kDt});
    ASSERT_LT(motor->position().z, 10.3f - 0.025f - 0.5f + 1e-3f)
        << "through the wall at step " << i;
  }
  EXPECT_NEAR(motor->position().z, 10.3f - 0.025f - 0.5f - kSkin, 0.02f);
}

TEST_F(CharacterMotorTest, TriggersNeverBlock) {
  box({0, 1, 5}, {4, 2, 1}, true);
  run(20, {0, 0, 40});
  // 20 * 40 * 0.02 = 16 units, the full distance. Had the box blocked, the capsule would have
  // stopped just short of z = 4.
  EXPECT_NEAR(motor->position().z, 20 * 40 * kDt, 1e-3f);
}

TEST_F(CharacterMotorTest, HitsACeilingWhenMovingUp) {
  box({0, 3.5f, 0}, {4, 1, 4});  // underside at y = 3
  // The capsule's top starts at 2.08 and would reach 4.08; it has to stop one skin width under the
  // ceiling, at 2.92.
  const uint8_t flags = motor->move({0, 2, 0});
  EXPECT_TRUE(flags & kCollidedAbove);
  EXPECT_NEAR(motor->capsuleCenter().y + 1, 3 - kSkin, 0.02f);
}

TEST_F(CharacterMotorTest, WalksUpGentleSlopesButNotSteepOnes) {
  struct Case {
    // The slope limit in the shared settings is 45 degrees, so 20 and 35 can be walked and 60
    // cannot.
    float degrees;
    bool climbs;
  } cases[] = {{20, true}, {35, true}, {60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    CollisionWorld w;
    ShapeDesc ground;
    ground.geometry = ShapeGeometry::box({0, -1, 0}, {200, 2, 200});
    w.add(ground);
    // A thin plate pitched up towards +z, its lower edge buried at z = 5.
    ShapeDesc ramp;
    ramp.geometry = ShapeGeometry::box({0, 0, 0}, {10, 0.2f, 20});
    const float a = glm::radians(c.degrees);
    ramp.pose.rotation = glm::angleAxis(-a, glm::vec3(1, 0, 0));
    // The plate is 20 long and turns about its centre, so the centre is moved up by 10 * sin and
    // forward by 10 * cos. That keeps the lower end at z = 5 for each angle.
    ramp.pose.position = {0, 10 * std::sin(a) - 0.1f, 5 + 10 * std::cos(a)};
    w.add(ramp);
    CharacterMotor m(w, motor->settings());
    m.setPosition({0, 0.2f, 0});
    m.move({0, -1, 0});
    for (int i = 0; i < 60; ++i) m.move({0, -kGravityPush, 0.2f});
    if (c.climbs)
      EXPECT_GT(m.position().y, 1.5f);
    else
      EXPECT_LT(m.position().y, 0.6f);
  }
}

TEST_F(CharacterMotorTest, RollAndStandUpResizeTheCapsule) {
  CharacterMotorSettings s = motor->settings();
  s.height = 3.5f;
  s.center = {0, 1.75f, 0.04f};
  // Lifts the capsule before it grows and lowers it by the same distance afterwards, so the resize
  // happens clear of the ground.
  motor->move({0, 2, 0});
  motor->setSettings(s);
  motor->move({0, -2, 0});
  ASSERT_TRUE(motor->isGrounded());
  EXPECT_NEAR(motor->bounds().max.y, 3.5f + kSkin, 0.02f);

  // Rolling shrinks the capsule so that it fits under a low solid bar.
  box({0, 3, 6}, {10, 2, 1});  // underside at y = 2
  s.height = 1.4f;
  s.center = {0, 0.74f, 0.04f};
  motor->setSettings(s);
  // The bounds follow the new settings at once, without a move. The top is now at 0.08 + 0.74 +
  // 0.7 = 1.52, under the bar at 2, where the standing height of 3.5 would not fit.
  EXPECT_NEAR(motor->bounds().max.y, kSkin + 0.74f + 0.7f, 0.02f);
  // 30 * 20 * 0.02 = 12 units, well past the bar, which ends at z = 6.5.
  run(30, {0, 0, 20});
  EXPECT_GT(motor->position().z, 10.f) << "passed under the bar";
  EXPECT_TRUE(motor->isGrounded());

  // Standing up again the way the runner does: up, resize, down.
  motor->move({0, 2, 0});
  s.height = 3.5f;
  s.center = {0, 1.75f, 0.04f};
  motor->setSettings(s);
  motor->move({0, -2, 0});
  EXPECT_TRUE(motor->isGrounded());
  EXPECT_NEAR(motor->bounds().min.y, kSkin, 0.02f);
  EXPECT_NEAR(motor->bounds().size().y, 3.5f, 1e-4f);
}

TEST_F(CharacterMotorTest, GrowingIntoTheGroundIsResolvedByTheNextMove) {
  CharacterMotorSettings s = motor->settings();
  s.center = {0, 0.7f, 0};  // bottom 0.3 below the ground
  motor->setSettings(s);
  // This one move must push the capsule back out of the ground. Whether it is grounded is asked
  // only after the next move.
  motor->move({0, -kGravityPush, 0});
  EXPECT_NEAR(motor->bounds().min.y, kSkin, 0.02f);
  motor->move({0, -kGravityPush, 0});
  EXPECT_TRUE(motor->isGrounded());
}

TEST_F(CharacterMotorTest, DisabledMoverIgnoresMovesAndLeavesTheWorld) {
  const size_t active = world.activeCount();
  motor->setEnabled(false);
  // The motor's capsule is itself a shape in the world, so disabling the motor lowers the active
  // count by one.
  EXPECT_EQ(world.activeCount(), active - 1);
  const glm::vec3 before = motor->position();
  EXPECT_EQ(motor->move({0, 0, 5}), kCollidedNone);
  EXPECT_EQ(motor->position(), before);
  motor->setEnabled(true);
  motor->move({0, -kGravityPush, 5});
  EXPECT_NEAR(motor->position().z, before.z + 5, 1e-3f);
}

TEST_F(CharacterMotorTest, MoverCapsuleTouchesTriggers) {
  const ShapeId coin = box({0, 1, 3}, {1, 1, 1}, true);
  world.updateContacts();
  EXPECT_FALSE(world.touching(coin, motor->shape()));
  // Brings the capsule's centre to the near face of the coin, which spans z = 2.5 to 3.5; at the
  // start its front was at 0.5. Contacts are then worked out again before they are asked for.
  run(5, {0, 0, 25});  // centre now at z = 2.5
  world.updateContacts();
  EXPECT_TRUE(world.touching(coin, motor->shape()));
}

}  // namespace
}  // namespace eng
