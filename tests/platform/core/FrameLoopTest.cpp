// The frame order, routine and delayed-call timing of the engine's loop.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Time.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// Each override appends its name to the static Journal that Sequencer writes to as well, so one
// list shows how the system hooks and the component calls interleave.
class OrderSystem : public eng::EngineSystem {
 public:
  void afterFixedStep() override { Journal::add("sys.afterFixedStep"); }
  void latchInput() override { Journal::add("sys.latchInput"); }
  void updateTweens() override { Journal::add("sys.updateTweens"); }
  void render() override { Journal::add("sys.render"); }
  void endFrame() override { Journal::add("sys.endFrame"); }
};

// Covers what a component can have pending: a routine waiting on frames, one waiting on fixed
// steps, and one delayed call. The routines log on every turn, the call only once.
class Sequencer : public eng::Component {
 public:
  void start() override {
    startRoutine(frameWaiter());
    startRoutine(stepWaiter());
    // A delay of zero still waits for a later frame: the order test clears the journal after the
    // frame that runs start() and finds this entry in the next one.
    invoke("delayed", 0.f);
  }
  void update() override { Journal::add("seq.update"); }
  void delayed() { Journal::add("seq.invoke"); }
  eng::Routine frameWaiter() {
    for (;;) {
      // Awaiting before logging means nothing is written by startRoutine() itself; the first entry
      // comes with the first resume.
      co_await eng::NextFrame{};
      Journal::add("seq.routineFrame");
    }
  }
  eng::Routine stepWaiter() {
    for (;;) {
      co_await eng::NextFixedStep{};
      Journal::add("seq.routineStep");
    }
  }
  // invoke() finds its target by this name, so the string must match the one passed in start().
  static void describe(eng::TypeBuilder<Sequencer>& b) { b.op<&Sequencer::delayed>("delayed"); }
};

class Waiter : public eng::Component {
 public:
  // Negative means not resumed yet; game time in these tests never goes below zero.
  double resumedAt = -1;
  bool nestedDone = false;
  eng::Routine waitFor(float seconds) {
    co_await eng::WaitForSeconds{seconds};
    resumedAt = eng::Time::time();
  }
  int ticks = 0;
  // Ticks every `period` of game time on a schedule, as the game's count-downs do.
  eng::Routine tickEvery(double period) {
    double due = eng::Time::time();
    for (;;) {
      // The next due time is built on the last one, not on the current time, so a tick that comes
      // late does not push back those after it.
      due += period;
      co_await eng::WaitUntilTime{due};
      ++ticks;
    }
  }
  // Two frames long, so outer() finishes in the second frame after its start, the same one in
  // which this returns.
  eng::Routine inner() {
    co_await eng::NextFrame{};
    co_await eng::NextFrame{};
  }
  eng::Routine outer() {
    co_await inner();
    nestedDone = true;
  }
  static void describe(eng::TypeBuilder<Waiter>&) {}
};

struct LoopTest : ::testing::Test {
  LoopTest() {
    Recorder::registerOnce();
    eng::Registry::instance().add<Sequencer>("Sequencer");
    eng::Registry::instance().add<Waiter>("Waiter");
    // The journal is static and outlives each test, so entries from an earlier one would otherwise
    // break the exact comparisons.
    Journal::lines().clear();
  }
  TestWorld world{"loop"};
};

TEST_F(LoopTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  OrderSystem sys;
  world.engine().addSystem(&sys);
  eng::GameObject* o = world.engine().createObject("o");
  auto* r = o->addComponent<Recorder>();
  o->addComponent<Sequencer>();
  world.step(1, 0.02);  // starts; the fixed step comes first, before start()
  Journal::lines().clear();
  world.step(1, 0.02);
  std::vector<std::string> expected = {"r.fixedUpdate",  "sys.afterFixedStep", "seq.routineStep",
                                       "sys.latchInput", "r.update",           "seq.update",
                                       "seq.invoke",     "seq.routineFrame",   "sys.updateTweens",
                                       "r.lateUpdate",   "sys.render",         "sys.endFrame"};
  EXPECT_EQ(Journal::lines(), expected);
  (void)r;
  // The system is a local while the world belongs to the fixture and outlives it, so the engine
  // must let go of it before the test body ends.
  world.engine().removeSystem(&sys);
}

TEST_F(LoopTest, FirstFrameAwakesEnablesThenStartsBeforeUpdate) {
  eng::GameObject* o = world.engine().createObject("o");
  o->addComponent<Recorder>();
  world.step(1, 0.001);  // too short for a fixed step
  std::vector<std::string> expected = {"r.awake", "r.onEnable", "r.start", "r.update",
                                       "r.lateUpdate"};
  EXPECT_EQ(Journal::lines(), expected);
}

TEST_F(LoopTest, FixedStepsFollowTheAccumulator) {
  eng::GameObject* o = world.engine().createObject("o");
  o->addComponent<Recorder>();
  // This frame takes awake and start out of the count. With an accumulator that begins empty, 61
  // frames make 1.0167 s: 50 steps and 0.0167 s over.
  world.step(1, 1.0 / 60);
  Journal::lines().clear();
  int steps = 0;
  for (int i = 0; i < 60; ++i) {
    world.step(1, 1.0 / 60);
  }
  for (auto& l : Journal::lines()) steps += l == "r.fixedUpdate";
  // One second of frames holds 50 steps of 0.02 s (give or take the first frame's remainder).
  EXPECT_NEAR(steps, 50, 1);
  EXPECT_FLOAT_EQ(world.engine().timeState().fixedDeltaTime, 0.02f);
}

TEST_F(LoopTest, WaitForSecondsResumesInTheFirstFrameAtOrAfterItsTime) {
  eng::GameObject* o = world.engine().createObject("o");
  auto* w = o->addComponent<Waiter>();
  // Puts the clock past zero, so a wait measured from time zero instead of from its start would
  // resume too early and fail.
  world.step(3);
  const double startedAt = world.engine().timeState().time;
  w->startRoutine(w->waitFor(1.5f));
  world.run(1.45);
  EXPECT_LT(w->resumedAt, 0);
  world.run(0.1);
  EXPECT_NEAR(w->resumedAt, startedAt + 1.5, 1.0 / 60 + 1e-6);
  // With the line above this leaves a window of one frame: not before 1.5 s, and at most 1/60 s
  // after. The 1e-6 absorbs rounding.
  EXPECT_GE(w->resumedAt + 1e-6, startedAt + 1.5);
}

TEST_F(LoopTest, AScheduleKeepsToGameTimeAtAnyFrameRate) {
  // A wait of 0.02 s lasts a whole number of frames (two at 60 a second, one at 30): ticks
  // counted that way run slow. On a schedule they keep to game time, catching up in long frames.
  for (const int rate : {30, 60, 144}) {
    SCOPED_TRACE(rate);
    TestWorld w{"schedule"};
    auto* waiter = w.engine().createObject("o")->addComponent<Waiter>();
    w.step(1, 1.0 / rate);
    waiter->startRoutine(waiter->tickEvery(0.02));
    w.run(2.0, 1.0 / rate);
    // Waits rounded up to whole frames would give 60 ticks at 30 and at 60 frames a second, and 96
    // at 144, all outside the tolerance of one.
    EXPECT_NEAR(waiter->ticks, 100, 1) << "50 ticks a second of game time";
  }
}

TEST_F(LoopTest, ZeroWaitAndNestedRoutinesYieldAtLeastOnce) {
  eng::GameObject* o = world.engine().createObject("o");
  auto* w = o->addComponent<Waiter>();
  world.step();
  w->startRoutine(w->waitFor(0.f));
  EXPECT_LT(w->resumedAt, 0) << "a wait never resumes inside the call that started it";
  world.step();
  EXPECT_GE(w->resumedAt, 0);
  w->startRoutine(w->outer());
  world.step();
  EXPECT_FALSE(w->nestedDone);
  world.step();
  EXPECT_TRUE(w->nestedDone);
}

TEST_F(LoopTest, RoutinesStopWithTheirHandleAndWithTheirObject) {
  eng::GameObject* o = world.engine().createObject("o");
  auto* w = o->addComponent<Waiter>();
  world.step();
  eng::RoutineHandle h = w->startRoutine(w->waitFor(0.5f));
  EXPECT_TRUE(h.running());
  h.stop();
  EXPECT_FALSE(h.running());
  world.run(1.0);
  EXPECT_LT(w->resumedAt, 0);

  eng::RoutineHandle h2 = w->startRoutine(w->waitFor(0.5f));
  o->setActive(false);
  EXPECT_FALSE(h2.running()) << "deactivating the object stops its routines";
  o->setActive(true);
  eng::RoutineHandle h3 = w->startRoutine(w->waitFor(0.5f));
  world.engine().destroy(o);
  world.step();
  EXPECT_FALSE(h3.running());
  // These are coroutine frames, not drawn ones. The count reaches zero only if all three endings
  // above (stop, deactivation, destruction) release theirs.
  EXPECT_EQ(eng::FramePool::outstanding(), 0u) << "every frame went back to the pool";
}

TEST_F(LoopTest, WaitUntilChecksOncePerFrame) {
  eng::GameObject* o = world.engine().createObject("o");
  auto* w = o->addComponent<Waiter>();
  world.step();
  bool gate = false;
  int resumed = 0;
  // The captures live in the closure, not in the coroutine's frame, so the lambda must stay alive
  // until the routine has finished; calling a temporary lambda here would leave them dangling.
  auto routine = [&]() -> eng::Routine {
    co_await eng::WaitUntil{[&] { return gate; }};
    ++resumed;
  };
  w->startRoutine(routine());
  world.step(5);
  EXPECT_EQ(resumed, 0);
  gate = true;
  world.step();
  EXPECT_EQ(resumed, 1);
}

TEST_F(LoopTest, DelayedCallsByNameKeepTheirSchedule) {
  eng::GameObject* o = world.engine().createObject("o");
  auto* r = o->addComponent<Recorder>();
  world.step();
  const double t0 = world.engine().timeState().time;
  r->invokeRepeating("ping", 1.f, 0.3f);
  // 1.0, 1.3, 1.6, ... : after 3.05 s, 8 calls (1.0 .. 3.1 excluded) - no drift from frame
  // rounding.
  world.run(3.05, 1.0 / 45);
  // Worked out from the clock, since the run need not end exactly at 3.05 s. At 3.05 s, 2.05 / 0.3
  // = 6.83 is cut to 6, and the 1 added is the call at 1.0 itself. The 1e-6 keeps a quotient just
  // short of a whole number from losing a call.
  const int expected =
      static_cast<int>((world.engine().timeState().time - t0 - 1.0) / 0.3 + 1e-6) + 1;
  EXPECT_EQ(r->counter, expected);
  r->cancelInvoke("ping");
  int before = r->counter;
  // Long enough for at least three more calls at 0.3 s apart, had the cancel not worked.
  world.run(1.0);
  EXPECT_EQ(r->counter, before);
}

TEST_F(LoopTest, UnknownOperationNamesAreLoggedNotFatal) {
  eng::GameObject* o = world.engine().createObject("o");
  auto* r = o->addComponent<Recorder>();
  r->invoke("noSuchThing", 0.1f);
  // Runs well past the 0.1 s delay, so the message is there whether the name is looked up at the
  // call or when it falls due.
  world.run(0.5);
  EXPECT_TRUE(world.log().contains("noSuchThing"));
}

}  // namespace
