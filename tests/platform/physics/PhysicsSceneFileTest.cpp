// Physics components written in a scene file: field names, defaults and a
// runner-like setup (mover, trigger capsule on the model, coin triggers) at work.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace eng {
namespace {

// Loads a small scene from JSON text, checks that each component took its values from the file,
// and then walks the player through the coin to show that the loaded parts work together. The
// mover sits on the parent and the trigger capsule on its child, so the closing checks also cover
// a collider carried along by another object's movement.
TEST(PhysicsSceneFile, ComponentsReadTheirFieldsAndWork) {
  testing_support::TestWorld world("physics_scene");
  // Matches the 0.02 s passed to world.step() below, so frame and fixed step have the same length.
  world.engine().timeState().fixedDeltaTime = 0.02f;
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "S", "objects": [
    {"name": "Ground", "position": [0, -1, 50], "components": [
      {"type": "BoxCollider", "size": [18, 2, 120]}]},
    {"name": "Coin", "position": [0, 1, 6], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 0.3]}]},
    {"name": "Player", "position": [0, 0.2, 0], "components": [
      {"type": "CharacterMover", "height": 3.5, "radius": 0.6, "center": [0, 1.75, 0.04],
       "skinWidth": 0.05, "stepOffset": 0.4, "slopeLimit": 50}],
     "children": [
      {"name": "playerController", "components": [
        {"type": "Rigidbody", "isKinematic": true, "interpolation": "Interpolate",
         "collisionDetection": "ContinuousSpeculative"},
        {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.5, "height": 3.5,
         "center": [0, 1.75, 0.04], "direction": 1}]}]}
  ]})"));
  GameObject* player = world.find("Player");
  auto* mover = player->getComponent<CharacterMover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_FLOAT_EQ(mover->height(), 3.5f);
  EXPECT_FLOAT_EQ(mover->radius(), 0.6f);
  EXPECT_FLOAT_EQ(mover->skinWidth(), 0.05f);
  EXPECT_FLOAT_EQ(mover->stepOffset(), 0.4f);
  EXPECT_FLOAT_EQ(mover->slopeLimit(), 50.f);
  EXPECT_EQ(mover->center(), glm::vec3(0, 1.75f, 0.04f));

  // The child is reached by its path through the parent.
  GameObject* model = world.find("Player/playerController");
  auto* body = model->getComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  // The file gives these two as words, which must arrive as the matching enum values.
  EXPECT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
  EXPECT_EQ(body->collisionDetection, CollisionDetectionMode::ContinuousSpeculative);
  auto* trigger = model->getComponent<CapsuleCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  // The capsule stands along y: lying down, it would measure only 1 here, twice its radius.
  EXPECT_NEAR(trigger->bounds().size().y, 3.5f, 1e-5f);

  auto* coin = world.find("Coin")->getComponent<BoxCollider>();
  EXPECT_TRUE(coin->isTrigger());
  EXPECT_NEAR(coin->bounds().size().z, 0.3f, 1e-5f);

  // Each round moves first and then steps. The coin at z = 6 lies in the way but is a trigger, so
  // 30 moves of 0.5 add up to the full 15. The downward 0.04 per move totals 1.2, more than the
  // starting height of 0.2, so the player lands on the way.
  for (int i = 0; i < 30; ++i) {
    mover->Move({0, -0.04f, 0.5f});
    world.step(1, 0.02);
  }
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(player->transform().position().z, 15, 1e-3f);
  // The player's 15 plus the capsule's own offset of 0.04.
  EXPECT_NEAR(trigger->bounds().center().z, 15.04f, 1e-3f) << "the child follows its parent";
}

}  // namespace
}  // namespace eng
