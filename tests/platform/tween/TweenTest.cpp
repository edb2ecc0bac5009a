// The value-animation library: timing of delays and completion calls, replacement of a
// running scale animation, loops, time scale, bad operation names, destroyed objects and
// allocation-free steady play.
#include <gtest/gtest.h>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "tests/platform/tween/TweenProbe.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// Gives each test its own world with one object and a probe on it. A step is 1/60 s, so 0.5 s is
// 30 frames; the frame numbers in the tests rest on that.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type is registered before the component is added, because the tests reach the probe's
    // operations by name.
    TweenProbe::registerOnce();
    object = world.engine().createObject("Label");
    probe = object->addComponent<TweenProbe>();
  }
  TestWorld world{"tween"};
  eng::GameObject* object = nullptr;
  TweenProbe* probe = nullptr;
};

TEST_F(TweenTest, DelayedScaleStartsFromItsStartValueAndCallsByNameOnTheRightFrame) {
  // The delay takes 15 frames and the animation 30. The start value is read when the delay ends,
  // not here, so the change to 1.5 below counts: half way is 1.5 + 0.5 * 0.5 = 1.75.
  eng::Tween::scale(object, glm::vec3(2.f), 0.5f).delay(0.25f).onComplete(probe, "finished");
  world.step(10);
  object->transform().setLocalScale(glm::vec3(1.5f));  // changed while the delay runs
  world.step(4);                                       // frame 14: still waiting
  EXPECT_FLOAT_EQ(object->transform().localScale().x, 1.5f);
  world.step(16);  // frame 30: half way from the value at its start (frame 15)
  EXPECT_NEAR(object->transform().localScale().x, 1.75f, 1e-5f);
  world.step(14);  // frame 44
  EXPECT_EQ(probe->done, 0);
  world.step(1);  // frame 45 = 0.25 + 0.5 s
  EXPECT_EQ(probe->done, 1);
  EXPECT_EQ(probe->doneFrame, 45);
  EXPECT_EQ(object->transform().localScale(), glm::vec3(2.f));
  // Further frames show that the completion call is not made a second time.
  world.step(20);
  EXPECT_EQ(probe->done, 1);
  EXPECT_FALSE(eng::Tween::isTweening(object));
}

TEST_F(TweenTest, ANewScaleAnimationEndsARunningPulseChain) {
  probe->scaleup();
  // Legs start at about 0, 0.5, 1.0, 1.5 and 2.0 s, so at 2.2 s the pulse is growing towards 13.
  // The moment matters: the next call aims at 10.437, as the shrinking leg does, and an identical
  // animation gives way to the running one instead of ending the chain.
  world.run(2.2);
  EXPECT_GE(probe->ups, 2);
  EXPECT_GE(probe->downs, 2);
  probe->scaledownn();
  // The counts are taken after the replacement; the 2 s that follow would hold about four more
  // legs if the chain were still alive.
  const int ups = probe->ups, downs = probe->downs;
  world.run(2.0);
  EXPECT_EQ(probe->ups, ups);
  EXPECT_EQ(probe->downs, downs);
  EXPECT_NEAR(object->transform().localScale().x, 10.437f, 1e-4f);
  EXPECT_NEAR(object->transform().localScale().y, 10.437f, 1e-4f);
  EXPECT_FLOAT_EQ(object->transform().localScale().z, 1.f);  // x and y only
  EXPECT_FALSE(eng::Tween::isTweening(object));
}

TEST_F(TweenTest, AnIdenticalScaleAnimationGivesWayToTheRunningOne) {
  eng::Tween::scale(object, glm::vec3(2.f), 1.f).onComplete(probe, "finished");
  world.step(30);
  // Same target and length as the one half done. Had it taken over, the end would come at frame 90
  // instead of 60; had both run, there would be two calls. The last 60 steps go past frame 90 to
  // catch either.
  eng::Tween::scale(object, glm::vec3(2.f), 1.f).onComplete(probe, "finished");
  world.step(30);
  EXPECT_EQ(probe->done, 1);
  EXPECT_EQ(probe->doneFrame, 60);
  world.step(60);
  EXPECT_EQ(probe->done, 1);
}

TEST_F(TweenTest, ADifferentScaleAnimationStopsTheRunningOneWithoutItsCall) {
  eng::Tween::scale(object, glm::vec3(2.f), 1.f).onComplete(probe, "finished");
  world.step(30);
  // Replaces the first animation at frame 30 of 60, so its completion call must never come, even
  // though the run goes well past frame 60.
  eng::Tween::scale(object, glm::vec3(3.f), 1.f);
  world.run(1.5);
  EXPECT_EQ(probe->done, 0);
  EXPECT_EQ(object->transform().localScale(), glm::vec3(3.f));
}

TEST_F(TweenTest, MovesReachTheirTargetAndMoveYKeepsTheOtherAxes) {
  // x and z start away from zero, so a moveY that reset them would be noticed.
  object->transform().setPosition({1.f, 0.f, 5.f});
  eng::Tween::moveY(object, 8.5f, 0.5f);
  world.step(15);
  EXPECT_NEAR(object->transform().position().y, 4.25f, 1e-4f);
  world.step(15);
  EXPECT_EQ(object->transform().position(), glm::vec3(1.f, 8.5f, 5.f));
  eng::Tween::moveLocal(object, {0.f, 0.f, 0.f}, 0.666f).delay(3.f);
  world.run(3.0);
  EXPECT_EQ(object->transform().position(), glm::vec3(1.f, 8.5f, 5.f));  // still in its delay
  // Delay and length add up to 3.666 s, and the two runs to 3.7 s, just past the end.
  world.run(0.7);
  EXPECT_EQ(object->transform().localPosition(), glm::vec3(0.f));
}

// Sample frames are counted from the start of the case and must rise, because the test steps by
// the difference between neighbours.
struct LoopCase {
  const char* name;
  int count;
  eng::LoopType type;
  std::vector<std::pair<int, float>> samples;  // frame, value
  int doneFrame;                               // -1: never
};

TEST_F(TweenTest, LoopsRestartOrPingPongAndEndAfterTheirCount) {
  // A ping-pong count is in round trips: 2 * (30 + 30) = 120 frames. A restart count is in single
  // plays: 3 * 30 = 90. Frame 36 is 6 frames into the second play, 6 / 30 = 0.2, which also shows
  // that the default ease is linear.
  const LoopCase cases[] = {
      {"ping-pong twice",
       2,
       eng::LoopType::PingPong,
       {{15, 0.5f}, {30, 1.f}, {45, 0.5f}, {75, 0.5f}},
       120},
      {"restart three times", 3, eng::LoopType::Restart, {{15, 0.5f}, {36, 0.2f}, {75, 0.5f}}, 90},
      {"for ever", -1, eng::LoopType::PingPong, {{15, 0.5f}, {600, 0.f}, {615, 0.5f}}, -1},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w("tween-loop");
    // These animations are started without an object to tie them to an engine, and the fixture's
    // world is alive too, so this case's engine has to be made current first. A new world also
    // restarts the frame count at 0.
    w.engine().makeCurrent();
    float last = -1.f;
    int doneFrame = -1;
    auto h = eng::Tween::value(0.f, 1.f, 0.5f)
                 .loop(c.count, c.type)
                 .onUpdate([&](float v) { last = v; })
                 .onComplete([&] { doneFrame = eng::Time::frameCount(); });
    int frame = 0;
    for (auto [at, expected] : c.samples) {
      w.step(at - frame);
      frame = at;
      EXPECT_NEAR(last, expected, 1e-4f) << "frame " << at;
    }
    // Frame 700 lies past every finite end and every sample, so a loop still running here is the
    // endless one.
    w.step(700 - frame);
    EXPECT_EQ(doneFrame, c.doneFrame);
    if (c.doneFrame > 0) {
      // A round trip ends where it began, at 0, while a restart ends on the end value, 1.
      EXPECT_FLOAT_EQ(last, c.type == eng::LoopType::PingPong ? 0.f : 1.f);
    }
    EXPECT_EQ(h.running(), c.doneFrame < 0);
    // Called for finished animations as well, so cancelling through an old handle must do no harm.
    h.cancel();
    EXPECT_FALSE(h.running());
  }
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsOnTheRealClock) {
  eng::Engine& e = world.engine();
  e.timeState().timeScale = 0.f;
  // The value -1 lies outside the animated range, so a game value of 0 shows that updates are
  // still called with time stopped, but without progress.
  float real = -1.f, game = -1.f;
  eng::Tween::value(0.f, 1.f, 0.5f).ignoreTimeScale().onUpdate([&](float v) { real = v; });
  eng::Tween::value(0.f, 1.f, 0.5f).onUpdate([&](float v) { game = v; });
  world.step(15);
  EXPECT_NEAR(real, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(game, 0.f);
  world.step(15);
  EXPECT_FLOAT_EQ(real, 1.f);
  EXPECT_FLOAT_EQ(game, 0.f);
}

TEST_F(TweenTest, UpdateCallsByNameGetTheValueAndUnknownNamesAreLogged) {
  eng::Tween::value(10.f, 20.f, 0.5f)
      .onUpdate(probe, "value")
      .onComplete(probe, "noSuchOp")
      .onComplete(object, "neitherThis");
  // Checked before any step: an unknown name is reported when the callback is attached, not when
  // it would have been called.
  EXPECT_TRUE(world.log().contains("no operation 'noSuchOp' on TweenProbe"));
  EXPECT_TRUE(world.log().contains("no operation 'neitherThis' on object 'Label'"));
  world.step(15);
  EXPECT_NEAR(probe->lastValue, 15.f, 1e-4f);
  world.step(15);
  EXPECT_FLOAT_EQ(probe->lastValue, 20.f);
  EXPECT_EQ(probe->updates, 30);  // one call per frame, the last with the end value
  EXPECT_EQ(probe->done, 0);
}

TEST_F(TweenTest, CompletionByNameOnAnObjectFindsTheComponentOrSetsActive) {
  eng::GameObject* other = world.engine().createObject("Other");
  eng::Tween::scale(other, glm::vec3(2.f), 0.1f).onComplete(object, "finished");
  // The object has no component with this operation; SetActive is handled on the object itself and
  // takes its argument from here. It comes at 0.2 s, after the scale has ended at 0.1 s.
  eng::Tween::value(0.f, 1.f, 0.2f).onComplete(other, "SetActive", eng::Arg::ofBool(false));
  world.run(0.25);
  EXPECT_EQ(probe->done, 1);
  EXPECT_FALSE(other->activeSelf());
}

TEST_F(TweenTest, AnimationsOfDestroyedObjectsEndSilently) {
  eng::GameObject* doomed = world.engine().createObject("Doomed");
  eng::Tween::scale(doomed, glm::vec3(2.f), 1.f).onComplete(probe, "finished");
  eng::Tween::value(doomed, 0.f, 1.f, 1.f).onComplete(probe, "finished");
  // Three kinds of tie to the object are covered: its own transform, a value animation owned by
  // it, and here an unowned one whose update goes to a component on it.
  eng::Tween::value(0.f, 1.f, 1.f).onUpdate(doomed->addComponent<TweenProbe>(), "value");
  world.step(10);
  world.engine().destroy(doomed);
  world.run(1.5);
  EXPECT_EQ(probe->done, 0);
  EXPECT_EQ(eng::TweenSystem::current()->activeCount(), 0u);
  EXPECT_FALSE(world.log().contains("Tween"));
}

TEST_F(TweenTest, CancelStopsEveryAnimationOfAnObject) {
  eng::Tween::scale(object, glm::vec3(2.f), 1.f).onComplete(probe, "finished");
  // After 10 frames this one is still in its 30-frame delay, so cancelling has to reach waiting
  // animations too.
  eng::Tween::moveLocal(object, glm::vec3(5.f), 1.f).delay(0.5f);
  world.step(10);
  EXPECT_TRUE(eng::Tween::isTweening(object));
  eng::Tween::cancel(object);
  EXPECT_FALSE(eng::Tween::isTweening(object));
  // Read after the cancel: the scale must stay where it was, part of the way, and not jump to its
  // target.
  const glm::vec3 scale = object->transform().localScale();
  world.run(2.0);
  EXPECT_EQ(probe->done, 0);
  EXPECT_EQ(object->transform().localScale(), scale);
  EXPECT_EQ(object->transform().localPosition(), glm::vec3(0.f));
}

// Counts the heap allocations made during the tween phase: one meter reads the counter before
// the tween system runs, the other adds what the phase allocated.
struct PhaseAllocations {
  size_t before = 0;
  size_t total = 0;
};
class Meter : public eng::EngineSystem {
 public:
  // The counts are held by reference and shared by both meters, so they must outlive them.
  Meter(PhaseAllocations& counts, bool start) : counts_(counts), start_(start) {}
  void updateTweens() override {
    if (start_)
      counts_.before = eng::heapAllocations();
    else
      counts_.total += eng::heapAllocations() - counts_.before;
  }

 private:
  PhaseAllocations& counts_;
  bool start_;
};

TEST(TweenPool, SteadyPlayAllocatesNothing) {
  TweenProbe::registerOnce();
  eng::Engine engine;
  PhaseAllocations counts;
  // The order of set-up decides what is measured: this meter goes in before the tween system is
  // built and the other after it, so the animation work falls between the two readings.
  Meter start(counts, true);
  engine.addSystem(&start);
  eng::TweenSystem tweens(engine, 64);
  Meter stop(counts, false);
  engine.addSystem(&stop);
  engine.makeCurrent();
  for (int i = 0; i < 20; ++i) {
    eng::GameObject* o = engine.createObject("pulse");
    auto* p = o->addComponent<TweenProbe>();
    // Each object gets a pulse that starts a new animation at every completion, plus an endless
    // value loop: 20 * 2 = 40 animations, within the 64 asked for.
    p->scaleup();
    eng::Tween::value(o, 0.f, 1.f, 0.3f).loop(-1, eng::LoopType::PingPong).onUpdate(p, "value");
  }
  // Two seconds of warm-up take each pulse through several completions, so one-time allocations
  // are over before the total is reset. The 300 measured frames are 5 s, about ten more legs per
  // pulse, so starting animations is measured as well as playing them.
  for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60.0);
  counts.total = 0;
  for (int i = 0; i < 300; ++i) engine.frame(1.0 / 60.0);
  EXPECT_EQ(counts.total, 0u);
  EXPECT_EQ(tweens.activeCount(), 40u);
  EXPECT_LE(tweens.poolSize(), 64u);
}

}  // namespace
