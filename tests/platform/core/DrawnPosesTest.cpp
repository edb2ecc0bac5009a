// Drawing what the fixed steps move at the frame's time: between the last two steps' poses,
// evenly at any frame rate, jumps drawn where they land, the game's own poses untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>
#include <vector>

#include "platform/core/DrawnPoses.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// Moves its object one unit along z each fixed step (50 units a second), and by `sideways` in x
// between steps when asked.
class StepMover : public eng::Component {
 public:
  float perStep = 1.f;
  float turnPerFrame = 0.f;
  bool nudgeInUpdate = false;
  void fixedUpdate() override {
    eng::Transform& t = transform();
    t.setLocalPosition(t.localPosition() + glm::vec3(0.f, 0.f, perStep));
  }
  void update() override {
    eng::Transform& t = transform();
    if (turnPerFrame != 0.f) {
      yaw += turnPerFrame;
      t.setLocalRotation(eng::yawDegrees(yaw));
    }
    if (nudgeInUpdate) {
      // Up and down again, as a capsule is lifted over a resize: no move at all on screen.
      t.setLocalPosition(t.localPosition() + glm::vec3(0.f, 2.f, 0.f));
      t.setLocalPosition(t.localPosition() - glm::vec3(0.f, 2.f, 0.f));
    }
  }
  float yaw = 0.f;
  static void describe(eng::TypeBuilder<StepMover>&) {}
};

struct DrawnPosesTest : ::testing::Test {
  DrawnPosesTest() { eng::Registry::instance().add<StepMover>("StepMover"); }
  TestWorld world{"drawn"};
  eng::Engine& e() { return world.engine(); }
  eng::GameObject* mover(const std::string& name = "m") {
    eng::GameObject* o = e().createObject(name);
    o->addComponent<StepMover>();
    return o;
  }
};

TEST_F(DrawnPosesTest, MotionAdvancesEvenlyEveryFrameAtAnyRateWhileTheGameKeepsTheStepsPoses) {
  for (const int rate : {30, 60, 90, 120, 144}) {
    SCOPED_TRACE(rate);
    TestWorld w{"drawn-rate"};
    eng::GameObject* o = w.engine().createObject("m");
    o->addComponent<StepMover>();
    const double dt = 1.0 / rate;
    w.step(rate, dt);  // one second: settled into the steps' rhythm
    // Steps the mover has not seen (those before it started).
    const float missed =
        static_cast<float>(eng::Time::fixedStepCount()) - o->transform().position().z;
    std::vector<float> drawn;
    for (int i = 0; i < rate; ++i) {
      w.step(1, dt);
      drawn.push_back(o->transform().drawnPosition().z);
      // The game's own pose is the last step's: a whole number of units.
      const float z = o->transform().position().z;
      EXPECT_EQ(z, static_cast<float>(eng::Time::fixedStepCount()) - missed);
    }
    const float expected = 50.f / static_cast<float>(rate);
    for (size_t i = 1; i < drawn.size(); ++i)
      EXPECT_NEAR(drawn[i] - drawn[i - 1], expected, 1e-3f) << "frame " << i;
    // One step behind the game: the drawn pose is where the steps had it a step ago.
    const double t = w.engine().timeState().time;
    EXPECT_NEAR(drawn.back(), static_cast<float>((t - 0.02) * 50.0) - missed, 1e-3f);
  }
}

TEST_F(DrawnPosesTest, ChildrenAreDrawnWithTheirMovingParentAndTheRendererSeesTheDrawnPose) {
  eng::GameObject* parent = mover("parent");
  eng::GameObject* child = e().createObject("child", parent);
  child->transform().setLocalPosition({3.f, 0.f, 1.f});
  world.step(7);  // 7/60 s: between steps
  const float f = e().drawnPoses().fraction();
  EXPECT_GT(f, 0.f);
  EXPECT_LT(f, 1.f);
  const glm::vec3 drawnParent = parent->transform().drawnPosition();
  EXPECT_NEAR(drawnParent.z, parent->transform().position().z - 1.f + f, 1e-5f);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().drawnPosition(),
                                         drawnParent + glm::vec3(3.f, 0.f, 1.f), 1e-5f)));

  // show() puts the drawn pose in place for the renderer and restore() puts back, bit for bit.
  const glm::mat4 before = child->transform().localToWorld();
  const glm::vec3 local = parent->transform().localPosition();
  e().drawnPoses().show();
  EXPECT_EQ(child->transform().localToWorld(), child->transform().drawnLocalToWorld());
  EXPECT_NEAR(child->transform().position().z, drawnParent.z + 1.f, 1e-5f);
  e().drawnPoses().restore();
  EXPECT_EQ(parent->transform().localPosition(), local);
  EXPECT_EQ(child->transform().localToWorld(), before);
}

TEST_F(DrawnPosesTest, WhatStopsMovingIsDrawnWhereItStoppedAndPlainObjectsAreNotKept) {
  eng::GameObject* o = mover();
  eng::GameObject* still = e().createObject("still");
  world.step(10);
  EXPECT_TRUE(e().drawnPoses().kept(o->transform()));
  EXPECT_FALSE(e().drawnPoses().kept(still->transform()));
  o->getComponent<StepMover>()->setEnabled(false);
  world.step(3);
  EXPECT_FALSE(e().drawnPoses().kept(o->transform()));
  EXPECT_EQ(o->transform().drawnPosition(), o->transform().position());
}

TEST_F(DrawnPosesTest, AFrameTimeWriteIsSeenAtOnceAndARelativeMoveKeepsThePace) {
  eng::GameObject* o = mover();
  auto* m = o->getComponent<StepMover>();
  m->turnPerFrame = 3.f;
  m->nudgeInUpdate = true;
  world.step(30);
  std::vector<float> drawn;
  for (int i = 0; i < 12; ++i) {
    world.step();
    // The yaw set in Update is drawn as set, not a step late.
    const glm::quat q = o->transform().rotation();
    const glm::mat4 d = o->transform().drawnLocalToWorld();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(glm::vec3(d[2]), q * glm::vec3(0, 0, 1), 1e-5f)));
    drawn.push_back(o->transform().drawnPosition().z);
    EXPECT_NEAR(o->transform().drawnPosition().y, 0.f, 1e-5f);
  }
  for (size_t i = 1; i < drawn.size(); ++i)
    EXPECT_NEAR(drawn[i] - drawn[i - 1], 50.f / 60.f, 1e-3f);
}

// A component that puts its object somewhere else in one fixed step, in one of the ways a
// game does.
class Jumper : public eng::Component {
 public:
  enum class Way { Teleported, ShownThere, Far, NewParent } way = Way::Teleported;
  int atStep = -1;
  eng::GameObject* newParent = nullptr;
  void fixedUpdate() override {
    if (eng::Time::fixedStepCount() != atStep) return;
    eng::Transform& t = transform();
    switch (way) {
      case Way::Teleported:
        t.setLocalPosition({0.f, 1000.f, t.localPosition().z});
        t.teleported();
        break;
      case Way::ShownThere:  // a pooled copy, parked hidden and laid ahead in the same step
        gameObject()->setActive(false);
        t.setLocalPosition({0.f, 0.f, -5000.f});
        gameObject()->setActive(true);
        t.setLocalPosition({0.f, 0.f, t.localPosition().z + 5300.f});
        break;
      case Way::Far:
        t.setLocalPosition(t.localPosition() - glm::vec3(0.f, 0.f, 150.f));
        break;
      case Way::NewParent:
        t.setParent(&newParent->transform(), false);
        break;
    }
  }
  static void describe(eng::TypeBuilder<Jumper>&) {}
};

TEST_F(DrawnPosesTest, AJumpIsDrawnWhereItLandsAndMovesOnSmoothlyFromThere) {
  eng::Registry::instance().add<Jumper>("Jumper");
  using Way = Jumper::Way;
  for (const Way way : {Way::Teleported, Way::ShownThere, Way::Far, Way::NewParent}) {
    SCOPED_TRACE(static_cast<int>(way));
    TestWorld w{"drawn-jump"};
    eng::GameObject* holder = w.engine().createObject("holder");
    holder->transform().setLocalPosition({40.f, 0.f, 0.f});
    eng::GameObject* o = w.engine().createObject("m");
    o->addComponent<StepMover>();
    auto* j = o->addComponent<Jumper>();
    j->way = way;
    j->newParent = holder;
    w.step(30);
    j->atStep = eng::Time::fixedStepCount() + 1;
    while (eng::Time::fixedStepCount() < j->atStep) w.step();
    // The frame after the jump draws it where it landed: no frame shows it on the way.
    EXPECT_EQ(o->transform().drawnPosition(), o->transform().position());
    w.step();
    w.step();
    const glm::vec3 now = o->transform().position();
    const glm::vec3 drawn = o->transform().drawnPosition();
    EXPECT_LE(glm::distance(drawn, now), 1.f) << "one step's motion at most behind";
  }
}

TEST_F(DrawnPosesTest, HiddenAndDestroyedObjectsLeaveTheKeptList) {
  eng::GameObject* a = mover("a");
  eng::GameObject* b = mover("b");
  eng::GameObject* c = mover("c");
  world.step(10);
  EXPECT_EQ(e().drawnPoses().size(), 3u);
  a->setActive(false);
  e().destroy(b);
  world.step();
  EXPECT_EQ(e().drawnPoses().size(), 1u);
  EXPECT_TRUE(e().drawnPoses().kept(c->transform()));
  a->setActive(true);
  world.step(5);
  EXPECT_EQ(e().drawnPoses().size(), 2u);
}

}  // namespace
