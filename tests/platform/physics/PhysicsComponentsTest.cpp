// Collider components, the character mover component and the trigger contacts
// the physics system reports to scene objects after each fixed step.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace eng {
namespace {

// Scene objects are put together from components, the engine is run frame by frame, and the tests
// compare what each object's ContactLog wrote down. Moving an object produces no enter or exit
// call by itself; step() has to run frames of this length first. Bounds, active collider counts,
// ray casts and CharacterMover::Move() are used without a step in between, so they must be current
// at once. Each fixture test has its own engine, while the type registry is shared.
constexpr double kStep = 0.02;

// Writes down every trigger contact its object hears of.
class ContactLog : public Component {
 public:
  // Kept in order of arrival, so a comparison checks the sequence of events as well as their
  // number.
  std::vector<std::string> lines;
  void onTriggerEnter(Collider* other) override {
    lines.push_back("enter " + other->gameObject()->name());
  }
  void onTriggerExit(Collider* other) override {
    lines.push_back("exit " + other->gameObject()->name());
  }
};

// Drives a character mover forward each fixed step, pressed down like the runner.
class Walker : public Component {
 public:
  glm::vec3 velocity{0, 0, 10};
  // Uses the same 0.02 s as kStep: at the default velocity each call asks for 0.2 forward and 0.04
  // down. The downward part keeps the mover pressed to the ground, so that it can report being
  // grounded. Without a mover on the object nothing happens.
  void fixedUpdate() override {
    if (auto* m = gameObject()->getComponent<CharacterMover>())
      m->Move(velocity * 0.02f + glm::vec3(0, -100 * 0.02f * 0.02f, 0));
  }
};

class PhysicsComponentsTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite and so before any fixture engine exists.
  static void SetUpTestSuite() {
    registerEngineTypes();
    Registry::instance().add<ContactLog>("ContactLog");
    Registry::instance().add<Walker>("Walker");
  }
  // Ending the physics first, with colliders still alive, cuts them loose cleanly.
  ~PhysicsComponentsTest() override { PhysicsSystem::release(engine); }

  // The object also gets a ContactLog, which log() relies on. The size is in full edge lengths, as
  // in the collision world.
  GameObject* boxObject(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(position);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    o->addComponent<ContactLog>();
    return o;
  }
  // A kinematic body with a sphere collider.
  GameObject* bodyObject(const std::string& name, glm::vec3 position) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(position);
    o->addComponent<Rigidbody>();
    o->addComponent<SphereCollider>()->setRadius(0.5f);
    o->addComponent<ContactLog>();
    return o;
  }
  // With height 2 and centre y = 1 the capsule spans 0 to 2 above the object, so the object's
  // position is the point at its feet.
  GameObject* moverObject(const std::string& name, glm::vec3 position) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(position);
    auto* m = o->addComponent<CharacterMover>();
    m->setHeight(2);
    m->setRadius(0.5f);
    m->setCenter({0, 1, 0});
    o->addComponent<ContactLog>();
    return o;
  }
  // Uses the component without a null check, so call it only for objects that carry a ContactLog,
  // as those from the three helpers do.
  static std::vector<std::string>& log(GameObject* o) {
    return o->getComponent<ContactLog>()->lines;
  }
  // Runs n frames of kStep each. More than one is used where a test must show that nothing further
  // is reported.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(kStep);
  }

  Engine engine;
};

using Lines = std::vector<std::string>;

TEST_F(PhysicsComponentsTest, TriggerEnterAndExitReachBothObjects) {
  GameObject* coin = boxObject("Coin", {0, 0, 5}, {1, 1, 1}, true);
  GameObject* runner = bodyObject("Runner", {0, 0, 0});
  step();
  EXPECT_TRUE(log(coin).empty());

  // The sphere reaches z = 4.9, inside the coin, which starts at 4.5.
  runner->transform().setPosition({0, 0, 4.4f});
  step();
  EXPECT_EQ(log(coin), Lines{"enter Runner"});
  EXPECT_EQ(log(runner), Lines{"enter Coin"});

  runner->transform().setPosition({0, 0, 5.2f});
  step(3);
  EXPECT_EQ(log(coin).size(), 1u) << "staying inside is not a new contact";

  runner->transform().setPosition({0, 0, 7});
  step();
  // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(log(coin), (Lines{"enter Runner", "exit Runner"}));
  EXPECT_EQ(log(runner), (Lines{"enter Coin", "exit Coin"}));
}

TEST_F(PhysicsComponentsTest, PairsNeedABody) {
  // The three boxes overlap one another from the start, so silence can only come from the lack of
  // a body.
  GameObject* trigger = boxObject("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* scenery = boxObject("Wall", {0, 0, 0.5f}, {2, 2, 2}, false);
  GameObject* otherZone = boxObject("OtherZone", {0, 0, -0.5f}, {2, 2, 2}, true);
  step();
  EXPECT_TRUE(log(trigger).empty());
  EXPECT_TRUE(log(scenery).empty());
  EXPECT_TRUE(log(otherZone).empty());

  // A rigid body on the wall's parent makes the wall part of a body.
  GameObject* carrier = engine.createObject("Carrier");
  // The carrier stands at the origin without rotation or scale, so the wall stays where it was and
  // only its parentage changes.
  scenery->transform().setParent(&carrier->transform());
  carrier->addComponent<Rigidbody>();
  step();
  // Sorts a copy, because both contacts begin in the same step and the test does not depend on
  // which is reported first.
  Lines heard = log(scenery);
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (Lines{"enter OtherZone", "enter Zone"}));
}

TEST_F(PhysicsComponentsTest, LeavingByAnyRouteEndsContactsWithoutExit) {
  enum class Route { DisableCollider, DeactivateObject, DeactivateParent, Destroy };
  for (Route route :
       {Route::DisableCollider, Route::DeactivateObject, Route::DeactivateParent, Route::Destroy}) {
    // Names the failing route by its number, from 0 for DisableCollider to 3 for Destroy.
    SCOPED_TRACE(int(route));
    GameObject* holder = engine.createObject("Holder");
    GameObject* coin = boxObject("Coin", {0, 0, 0}, {1, 1, 1}, true);
    // The coin needs a parent so that switching off the holder alone can take it out of the world.
    coin->transform().setParent(&holder->transform());
    GameObject* runner = bodyObject("Runner", {0, 0, 0});
    step();
    ASSERT_EQ(log(runner), Lines{"enter Coin"});

    switch (route) {
      case Route::DisableCollider:
        coin->getComponent<BoxCollider>()->setEnabled(false);
        break;
      case Route::DeactivateObject:
        coin->setActive(false);
        break;
      case Route::DeactivateParent:
        holder->setActive(false);
        break;
      case Route::Destroy:
        engine.destroy(coin);
        break;
    }
    step(2);
    // Moves the runner away only after the coin has left. A pair that was still remembered would
    // now report an exit.
    runner->transform().setPosition({0, 0, 10});
    step(2);
    EXPECT_EQ(log(runner), Lines{"enter Coin"}) << "no exit for a collider that left";

    // A destroyed coin cannot come back, and its pointer must not be used again.
    if (route != Route::Destroy) {
      // Coming back where the runner stands is a new contact.
      runner->transform().setPosition({0, 0, 0});
      // Turns on all three switches although just one was off, so the same lines serve each of the
      // remaining routes.
      coin->getComponent<BoxCollider>()->setEnabled(true);
      coin->setActive(true);
      holder->setActive(true);
      step();
      EXPECT_EQ(log(runner), (Lines{"enter Coin", "enter Coin"}));
    }
    // Clears the origin for the next route. A coin left here would give the next runner a second
    // "enter Coin" and fail its first check.
    engine.destroy(holder);
    engine.destroy(runner);
    step();
  }
}

TEST_F(PhysicsComponentsTest, AHandlerSwitchingTheOtherSideOffStillLetsItHear) {
  // The coin switches itself off when it hears of the runner, as a pickup does.
  struct PickUp : ContactLog {
    void onTriggerEnter(Collider* other) override {
      // Logs first, then switches the object off in the middle of delivery.
      ContactLog::onTriggerEnter(other);
      gameObject()->setActive(false);
    }
  };
  Registry::instance().add<PickUp>("PickUpForTest");
  GameObject* coin = engine.createObject("Coin");
  coin->addComponent<BoxCollider>()->setTrigger(true);
  coin->addComponent<PickUp>();
  GameObject* runner = bodyObject("Runner", {0, 0, 0});
  step();
  EXPECT_FALSE(coin->activeSelf());
  // Whichever side is told first, the runner must hear of the contact, even if the coin is already
  // inactive by then.
  EXPECT_EQ(log(runner), Lines{"enter Coin"});
  // Further steps must not add an exit for the coin that left.
  step(2);
  EXPECT_EQ(log(runner), Lines{"enter Coin"});
}

TEST_F(PhysicsComponentsTest, MoverWalksIntoTriggersAndIsStoppedBySolids) {
  // The ground's top is at y = 0. The coin spans z = 2.5 to 3.5 across the mover's path, so the
  // mover must pass through it, and the wall rises from the ground to y = 4, too high to step
  // onto.
  boxObject("Ground", {0, -1, 0}, {20, 2, 200}, false);
  GameObject* coin = boxObject("Coin", {0, 1, 3}, {1, 1, 1}, true);
  boxObject("Wall", {0, 2, 8.5f}, {20, 4, 1}, false);
  GameObject* player = moverObject("Player", {0, 0.1f, 0});
  player->addComponent<Walker>();
  // Unhindered, 60 steps of 0.2 would carry the player to z = 12, well past the wall.
  step(60);  // 10 units/s for 1.2 s, but the wall's face is at z = 8
  EXPECT_EQ(log(coin), (Lines{"enter Player", "exit Player"}));
  EXPECT_EQ(log(player), (Lines{"enter Coin", "exit Coin"}));
  auto* mover = player->getComponent<CharacterMover>();
  EXPECT_TRUE(mover->isGrounded());
  // The capsule's centre can come no closer than its radius of 0.5 to the wall. The next check
  // allows a gap of up to 0.2, since the mover need not stop in exact contact.
  EXPECT_LT(player->transform().position().z, 8 - 0.5f);
  EXPECT_GT(player->transform().position().z, 8 - 0.5f - 0.2f);
  // Tests a single bit, because the same move also presses on the ground and may set others.
  EXPECT_TRUE(mover->collisionFlags() & kCollidedSides);
}

TEST_F(PhysicsComponentsTest, ABodysOwnCollidersNeverMeet) {
  boxObject("Ground", {0, -1, 0}, {20, 2, 20}, false);
  GameObject* player = moverObject("Player", {0, 0.1f, 0});
  GameObject* model = engine.createObject("playerController", player);
  auto* trigger = model->addComponent<CapsuleCollider>();
  trigger->setTrigger(true);
  trigger->setHeight(2.2f);
  // The capsule spans -0.15 to 2.05 around the player's feet. With the player at y = 0.1 its
  // lowest point is at -0.05, just under the ground's top, while the mover's own capsule ends
  // above it at 0.1.
  trigger->setCenter({0, 0.95f, 0});  // reaches into the ground, below the mover's capsule
  model->addComponent<ContactLog>();
  step();
  // The trigger belongs to the mover's body: it meets the ground but not the mover.
  EXPECT_EQ(log(model), Lines{"enter Ground"});
  EXPECT_TRUE(log(player).empty());

  // Nor does the mover walk into a solid collider of its own.
  auto* bumper = model->addComponent<BoxCollider>();
  // Sits one unit ahead, in the path of the move below. If it blocked its own mover, the player
  // would fall short of z = 3.
  bumper->setCenter({0, 1, 1});
  player->getComponent<CharacterMover>()->Move({0, 0, 3});
  EXPECT_NEAR(player->transform().position().z, 3, 1e-3f);
}

TEST_F(PhysicsComponentsTest, MoverFollowsTeleportsAndResizes) {
  boxObject("Ground", {0, -1, 0}, {20, 2, 200}, false);
  GameObject* player = moverObject("Player", {0, 0.5f, 0});
  auto* mover = player->getComponent<CharacterMover>();
  // Asks for more than the 0.5 available, so the ground has to end the move.
  mover->Move({0, -1, 0});
  ASSERT_TRUE(mover->isGrounded());
  player->transform().setPosition({0, 0.5f, 50});  // placed by game code
  mover->Move({0, -1, 0});
  // A mover that kept its own old position would pull the player back to z = 0.
  EXPECT_NEAR(player->transform().position().z, 50, 1e-4f);
  // The mover comes to rest 0.08 above the ground's top, not on it; the heights below build on
  // that gap.
  EXPECT_NEAR(mover->bounds().min.y, 0.08f, 0.01f);

  // The roll and stand-up sequence of the runner.
  mover->setHeight(1.4f);
  // The capsule now spans 0.04 to 1.44 above the feet. With the feet at 0.08 its top is at 0.08 +
  // 0.74 + 0.7 = 1.52.
  mover->setCenter({0, 0.74f, 0.04f});
  EXPECT_NEAR(mover->bounds().max.y, 0.08f + 0.74f + 0.7f, 0.01f);
  mover->Move({0, 2, 0});
  mover->setHeight(3.5f);
  // The bottom is level with the feet again, so after landing it should be back at 0.08.
  mover->setCenter({0, 1.75f, 0.04f});
  mover->Move({0, -2, 0});
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(mover->bounds().min.y, 0.08f, 0.01f);
  EXPECT_NEAR(mover->bounds().size().y, 3.5f, 1e-4f);
  EXPECT_NEAR(mover->bounds().center().z, 50.04f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, DisabledMoverStaysPut) {
  GameObject* player = moverObject("Player", {0, 0, 0});
  auto* mover = player->getComponent<CharacterMover>();
  mover->setEnabled(false);
  // A disabled mover reports no collision and leaves the transform alone. Once enabled again it
  // moves on the very next call, without a step.
  EXPECT_EQ(mover->Move({0, 0, 5}), kCollidedNone);
  EXPECT_EQ(player->transform().position(), glm::vec3(0));
  mover->setEnabled(true);
  mover->Move({0, 0, 5});
  EXPECT_NEAR(player->transform().position().z, 5, 1e-4f);
}

TEST_F(PhysicsComponentsTest, BoundsFollowTheTransformExactly) {
  GameObject* parent = engine.createObject("Parent");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  parent->transform().setLocalScale({2, 2, 2});
  GameObject* child = engine.createObject("Obstacle", parent);
  auto* box = child->addComponent<BoxCollider>();
  box->setSize({4, 1, 1});
  box->setCenter({0, 0.5f, 0});
  // Yawed 90 degrees: the long side runs along z; scaled twice.
  Bounds b = box->bounds();
  EXPECT_NEAR(b.size().x, 2, 1e-4f);
  EXPECT_NEAR(b.size().y, 2, 1e-4f);
  EXPECT_NEAR(b.size().z, 8, 1e-4f);
  EXPECT_NEAR(b.center().x, 10, 1e-4f);
  EXPECT_NEAR(b.center().y, 1, 1e-4f);

  parent->transform().setPosition({0, 0, 30});  // read back without waiting for a step
  EXPECT_NEAR(box->bounds().center().z, 30, 1e-4f);

  box->setEnabled(false);  // still measured from its transform
  EXPECT_NEAR(box->bounds().center().z, 30, 1e-4f);

  GameObject* capsuleObject = engine.createObject("Runner");
  auto* capsule = capsuleObject->addComponent<CapsuleCollider>();
  capsule->setHeight(3.5f);
  capsule->setCenter({0, 1.75f, 0.04f});
  EXPECT_NEAR(capsule->bounds().max.y, 3.5f, 1e-5f);
  capsule->setHeight(1.4f);
  capsule->setCenter({0, 0.74f, 0.04f});
  // 0.74 less half the height of 1.4 gives 0.04, and adding it gives 1.44, so the capsule is
  // measured with its caps included.
  EXPECT_NEAR(capsule->bounds().min.y, 0.04f, 1e-5f);
  EXPECT_NEAR(capsule->bounds().max.y, 1.44f, 1e-5f);
}

TEST_F(PhysicsComponentsTest, RaycastAllSeesActiveCollidersAndTriggers) {
  boxObject("Far", {0, 0, 20}, {2, 2, 2}, false);
  boxObject("Coin", {0, 0, 5}, {1, 1, 1}, true);
  GameObject* parked = boxObject("Parked", {0, 0, 10}, {2, 2, 2}, false);
  parked->setActive(false);
  // No step has run, so new colliders and the parked one's deactivation must already count. The
  // coin's near face is at 5 - 0.5 = 4.5.
  const std::vector<RaycastHit> hits = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 50);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->gameObject()->name(), "Coin");
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
  EXPECT_EQ(hits[1].collider->gameObject()->name(), "Far");
}

TEST_F(PhysicsComponentsTest, ParkedCollidersAreOutOfTheWorld) {
  GameObject* pool = engine.createObject("Pool");
  // Every second box is a trigger, so both kinds have to follow the parent.
  for (int i = 0; i < 500; ++i)
    boxObject("Copy", {0, 0, float(i)}, {1, 1, 1}, i % 2 == 0)
        ->transform()
        .setParent(&pool->transform());
  PhysicsSystem* physics = PhysicsSystem::find(engine);
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(physics->activeColliderCount(), 500u);
  // Switching off the parent must take all its colliders out of the world at once, and the two
  // counts must agree.
  pool->setActive(false);
  EXPECT_EQ(physics->activeColliderCount(), 0u);
  EXPECT_EQ(physics->world().activeCount(), 0u);
  pool->setActive(true);
  EXPECT_EQ(physics->world().activeCount(), 500u);
}

TEST(PhysicsEngineLifetime, EnginesEndingWithLiveCollidersLeaveNothingBehind) {
  // Outside the fixture SetUpTestSuite() does not run, so the types are registered here.
  registerEngineTypes();
  // Repeats the whole life of an engine; anything carried over from an earlier round would show in
  // the count of 2 below.
  for (int round = 0; round < 3; ++round) {
    auto engine = std::make_unique<Engine>();
    GameObject* ground = engine->createObject("Ground");
    ground->addComponent<BoxCollider>()->setSize({10, 1, 10});
    GameObject* player = engine->createObject("Player");
    player->transform().setPosition({0, 2, 0});
    auto* mover = player->addComponent<CharacterMover>();
    mover->setCenter({0, 1, 0});
    // The ground's top is at y = 0.5 and the player starts at 2, so a move of 5 down must be cut
    // short by it.
    mover->Move({0, -5, 0});
    EXPECT_TRUE(mover->isGrounded()) << "round " << round;
    engine->frame(kStep);
    PhysicsSystem* physics = PhysicsSystem::find(*engine);
    ASSERT_NE(physics, nullptr);
    // The ground's box and the mover itself, which counts as a collider too.
    EXPECT_EQ(physics->activeColliderCount(), 2u);
    engine.reset();  // no hooks run; the colliders let go of the world as they are freed
    EXPECT_EQ(physics->activeColliderCount(), 0u);
  }
}

TEST_F(PhysicsComponentsTest, BadDimensionsAreReportedWithTheObjectName) {
  LogCapture captured;
  GameObject* o = engine.createObject("Crate");
  auto* capsule = o->addComponent<CapsuleCollider>();
  capsule->setDirection(5);
  EXPECT_TRUE(captured.contains("CapsuleCollider on 'Crate'"));
  EXPECT_TRUE(captured.contains("direction 5"));
  // Lying along another axis, the capsule would measure only its diameter in y, not its full
  // height.
  EXPECT_NEAR(capsule->bounds().size().y, 2, 1e-5f) << "falls back to the y axis";
}

}  // namespace
}  // namespace eng
