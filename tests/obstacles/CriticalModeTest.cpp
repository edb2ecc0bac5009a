// The villain chase: a survivable stumble starts it, the heart timer ends it, a second
// stumble while it runs ends the run, and the game reset forces it back to Idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "obstacles/CriticalModeController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "tests/obstacles/ChaseProbe.h"
#include "tests/runner/RunnerFixture.h"

using testing_support::TestWorld;
using SL = Controller::StumbleLocation;
using State = CriticalModeState;

namespace {

// Which of the chase's event lists the scene binds.
struct Lists {
  // A flag set to false leaves the whole field out of the scene text, so the list is unbound
  // rather than bound and empty.
  bool enter = true;
  bool exit = true;
  bool reset = true;
};

// Builds one optional JSON field. The fragment starts with a comma so it can follow another field,
// and an unbound list gives an empty string, which keeps the object valid. For example, the field
// onReset with the call reset becomes a list holding one entry that targets /Probe.
std::string listJson(const char* field, bool bound, const char* call) {
  return bound ? std::string(",\"") + field + "\": [{\"target\": \"/Probe\", \"call\": \"" + call +
                     "\"}]"
               : "";
}

// The chase manager, the heart (its holder pulses), a probe for the event lists, two
// villain animators and a pause state, beside the runner fixture.
std::string chaseObjects(Lists l) {
  // The text starts with a comma because it is appended to the fixture's own objects. The heart
  // image is a child of HeartTimer: the fill is read from the child and the pulse from the holder,
  // whose resting scale of 10.437 the beat test uses as its low point.
  return std::string(R"(,
  {"name": "CriticalMode", "components": [{"type": "CriticalModeController", "criticalModeDuration": 5,
     "heart": {"ref": "/HeartTimer/Heart"}, "controller": {"ref": "/Game"})") +
         listJson("onEnterState", l.enter, "enter") + listJson("onExitState", l.exit, "exit") +
         listJson("onReset", l.reset, "reset") + R"(}]},
  {"name": "HeartTimer", "scale": [10.437, 10.437, 1], "children": [
     {"name": "Heart", "components": [{"type": "Image", "fillAmount": 0}]}]},
  {"name": "Probe", "components": [{"type": "ChaseProbe"}]},
  {"name": "Villain1", "components": [{"type": "Animator", "controller": "villain"}]},
  {"name": "Villain2", "components": [{"type": "Animator", "controller": "villain"}]},
  {"name": "Paused", "components": [{"type": "GameState"}]})";
}

// A run with the chase wired as the game's scene wires it: the runner's stumble list calls
// doOnEnter.
struct Chase {
  // The world holds the objects that the raw pointers below refer to, so those pointers are
  // borrowed and valid only while this member lives.
  TestWorld world{"chase"};
  Controller* c = nullptr;
  CriticalModeController* chase = nullptr;
  ChaseProbe* probe = nullptr;
  eng::Image* heart = nullptr;
  eng::GameObject* holder = nullptr;

  explicit Chase(Lists l = {}) {
    // The scene text names ChaseProbe as a component type, so the type has to be registered before
    // startRun loads that text.
    ChaseProbe::registerOnce();
    c = runner_fixture::startRun(world, chaseObjects(l));
    chase = CriticalModeController::Instance();
    probe = world.find("Probe")->getComponent<ChaseProbe>();
    holder = world.find("HeartTimer");
    heart = world.find("HeartTimer/Heart")->getComponent<eng::Image>();
    // This link makes a stumble reach the chase: DoStumble fires onStumple, which calls doOnEnter,
    // which fires onEnterState and so counts in the probe. Without it a stumble would leave the
    // chase in Idle.
    c->onStumple.add(world.find("CriticalMode"), "doOnEnter");
    c->villain1Animator = world.find("Villain1")->getComponent<eng::Animator>();
    c->villain2Animator = world.find("Villain2")->getComponent<eng::Animator>();
  }
  // A constant forward speed from now on.
  void setSpeed(float v) {
    // Equal start and end values leave no range for the speed to climb through. The current speed
    // is set as well, so the new value is already there before the next frame.
    c->speed.start = c->speed.end = v;
    c->currentLevelSpeed = v;
  }
  // The default is a side hit, which is survivable outside a chase, so a bare stumble() can start
  // one.
  void stumble(SL where = SL::LeftSide) { c->DoStumble(nullptr, where); }
  bool inPlay() { return GameGlobals::Instance()->isInGamePlay(); }
  // Steps until the chase leaves onEnter (at most `limit` seconds).
  void runUntilChaseEnds(double limit = 10.0) {
    // The limit counts game time and keeps the loop finite when a chase does not end. Reaching it
    // reports nothing, so the caller has to check the state afterwards.
    const double t0 = eng::Time::time();
    while (chase->currentState == State::onEnter && eng::Time::time() - t0 < limit) world.step();
  }
};

// Steps frames until the chase timer has taken one more physics step.
void nextChaseStep(Chase& w) {
  // One frame may hold no physics step, so the loop watches the timer itself instead of stepping
  // once. The chase must be running when this is called, because a timer that stands still would
  // keep the loop going.
  const float before = w.chase->timeEplased;
  while (w.chase->timeEplased == before) w.world.step();
}

// The length falls in a straight line by 2.5 s for each 38 of speed above 38. At 57 that is 5 -
// 1.25 = 3.75, at 114 it is 5 - 5 = 0, and at 152 it is -2.5, which shows that the result is not
// clamped at zero.
TEST(CriticalModeLength, FollowsTheRunnersSpeed) {
  const struct {
    float speed, length;
  } cases[] = {{38, 5.f}, {57, 3.75f}, {76, 2.5f}, {114, 0.f}, {152, -2.5f}};
  for (const auto& k : cases)
    EXPECT_NEAR(CriticalModeController::chaseLength(k.speed), k.length, 1e-5f)
        << "speed " << k.speed;
}

TEST(CriticalMode, AStumbleStartsAChaseThatEndsWhenTheHeartIsFull) {
  const struct { float speed, length; } cases[] = {{38, 5.f}, {57, 3.75f}, {76, 2.5f}};
  for (const auto& k : cases) {
    SCOPED_TRACE("speed " + std::to_string(k.speed));
    Chase w;
    w.setSpeed(k.speed);
    ASSERT_EQ(w.chase->currentState, State::Idle);
    // The start time is taken before the stumble, so the duration checked below covers the whole
    // chase.
    const double t0 = eng::Time::time();
    w.stumble();
    EXPECT_EQ(w.chase->currentState, State::onEnter);
    EXPECT_EQ(w.probe->entered, 1);
    EXPECT_FALSE(w.c->isGameOver) << "a side stumble outside the chase is survivable";
    // Half the length is run, for example 1.25 s of the 2.5 s chase at speed 76, so the fill
    // should be near 0.5.
    w.world.run(k.length / 2);
    EXPECT_NEAR(w.heart->fillAmount, 0.5f, 0.03f) << "the heart shows the share of the chase run";
    EXPECT_EQ(w.probe->exited, 0);
    w.runUntilChaseEnds();
    // The margin of 0.04 s allows for a chase that can end only on a step: two frames of 1/60 s
    // take about 0.033 s.
    EXPECT_NEAR(eng::Time::time() - t0, k.length, 0.04);
    EXPECT_EQ(w.chase->currentState, State::onExit);
    EXPECT_EQ(w.probe->exited, 1);
    // The end of the chase zeroes the timer but leaves the fill at 1, so from here on the heart no
    // longer mirrors timeEplased.
    EXPECT_FLOAT_EQ(w.chase->timeEplased, 0.f);
    EXPECT_FLOAT_EQ(w.heart->fillAmount, 1.f);
    w.world.run(1.0);
    EXPECT_FLOAT_EQ(w.heart->fillAmount, 1.f) << "the heart stays full after the chase";
    EXPECT_EQ(w.probe->exited, 1) << "the exit list fires once";
    EXPECT_FALSE(w.c->isGameOver);
  }
}

// The length is 0 at speed 114 and about -1.7 at 140, so an elapsed time of zero already reaches
// it. The chase still has to enter and leave properly, with the exit list fired and the heart
// filled.
TEST(CriticalMode, AtSpeed114OrMoreTheChaseEndsInItsFirstStep) {
  for (float speed : {114.f, 140.f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    Chase w;
    w.setSpeed(speed);
    w.world.step();  // the chase length follows this speed
    w.stumble();
    // Up to five frames are allowed because the first ones may hold no physics step. The timer
    // must read zero in all of them, so the chase ends before any time is added.
    for (int frame = 0; frame < 5 && w.chase->currentState == State::onEnter; ++frame) {
      EXPECT_FLOAT_EQ(w.chase->timeEplased, 0.f) << "no step of the chase may pass before it ends";
      w.world.step();
    }
    EXPECT_EQ(w.chase->currentState, State::onExit);
    EXPECT_EQ(w.probe->exited, 1);
    EXPECT_FLOAT_EQ(w.heart->fillAmount, 1.f);
  }
}

TEST(CriticalMode, ASecondStumbleDuringTheChaseEndsTheRunWhereverItHits) {
  // FrontMiddle is left out because a head-on hit ends the run even without a chase. The places
  // listed here are tried to show that the running chase makes them fatal.
  for (SL second : {SL::LeftSide, SL::RightSide, SL::FrontLeftCorner, SL::BackRightCorner}) {
    SCOPED_TRACE("second stumble " + std::to_string(static_cast<int>(second)));
    Chase w;
    w.stumble(SL::RightSide);
    w.world.run(0.5);
    ASSERT_FALSE(w.c->isGameOver);
    w.stumble(second);
    EXPECT_TRUE(w.c->isGameOver);
    EXPECT_EQ(w.c->gameOverCount, 1);
    EXPECT_EQ(w.c->stumbleCount, 1) << "a fatal stumble does not fire the stumble list";
    EXPECT_EQ(w.probe->entered, 1);
    EXPECT_FALSE(w.inPlay()) << "the runner's game-over list ended the run";
    // The run is over, so the timer stands still and the chase stays on until the reset.
    const float t = w.chase->timeEplased;
    // Six seconds is longer than the authored duration of 5, so a timer that still ran would have
    // ended the chase by now.
    w.world.run(6.0);
    EXPECT_EQ(w.chase->currentState, State::onEnter);
    EXPECT_FLOAT_EQ(w.chase->timeEplased, t);
    EXPECT_EQ(w.probe->exited, 0);
    w.world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
    EXPECT_EQ(w.chase->currentState, State::Idle);
    EXPECT_FLOAT_EQ(w.chase->timeEplased, 0.f);
    // Both counters start at zero and only grow, so a sum of zero proves that neither list fired.
    EXPECT_EQ(w.probe->exited + w.probe->resets, 0) << "the reset fires no list";
  }
}

TEST(CriticalMode, AStumbleWhileTheVillainsLeaveNeitherStartsAChaseNorEndsTheRun) {
  Chase w;
  w.setSpeed(76);
  w.stumble();
  w.runUntilChaseEnds();
  ASSERT_EQ(w.chase->currentState, State::onExit);
  // The runner's own handling and the chase part ways here: the stumble list fires and calls
  // doOnEnter, but the state is onExit, so no chase starts. The hit is not fatal either, since
  // only a chase in onEnter makes it so.
  w.stumble(SL::LeftSide);
  EXPECT_FALSE(w.c->isGameOver);
  EXPECT_EQ(w.c->stumbleCount, 2) << "the runner treats it as a survivable stumble";
  EXPECT_EQ(w.probe->entered, 1) << "doOnEnter refuses while the villains leave";
  EXPECT_EQ(w.chase->currentState, State::onExit);

  // The villains have left: Idle, once.
  w.chase->HideVillains();
  EXPECT_EQ(w.chase->currentState, State::Idle);
  w.chase->HideVillains();
  EXPECT_EQ(w.probe->resets, 1) << "HideVillains acts only in onExit";

  // The next chase starts with the heart still full; its first step empties it.
  EXPECT_FLOAT_EQ(w.heart->fillAmount, 1.f);
  w.stumble();
  EXPECT_EQ(w.chase->currentState, State::onEnter);
  EXPECT_EQ(w.probe->entered, 2);
  while (w.chase->timeEplased == 0.f) w.world.step();
  // A fill below 0.05 of a 2.5 s chase means that less than 0.125 s has passed, so the value was
  // worked out anew from the timer and not carried over from the full heart.
  EXPECT_LT(w.heart->fillAmount, 0.05f);
}

TEST(CriticalMode, PausingFreezesTheTimerAndTheHeartUntilTheRunResumes) {
  Chase w;
  w.setSpeed(38);
  w.stumble();
  w.world.run(1.0);
  w.world.find("Paused")->getComponent<GameState>()->ExecuteAll();
  ASSERT_FALSE(w.inPlay());
  const float t = w.chase->timeEplased;
  const float fill = w.heart->fillAmount;
  // Eight seconds would outlast the whole 5 s chase, so the unchanged state and timer show that
  // time outside game play is not counted.
  w.world.run(8.0);
  EXPECT_EQ(w.chase->currentState, State::onEnter);
  EXPECT_FLOAT_EQ(w.chase->timeEplased, t);
  EXPECT_FLOAT_EQ(w.heart->fillAmount, fill);
  w.world.find("States/OnGameRunning")->getComponent<GameState>()->ExecuteAll();
  w.world.run(1.0);
  EXPECT_NEAR(w.chase->timeEplased, t + 1.f, 0.04f) << "the chase goes on where it stopped";
  // With t near 1 the expected fill is about 2 / 5 = 0.4, so the eight paused seconds leave no
  // trace in the heart either.
  EXPECT_NEAR(w.heart->fillAmount, (t + 1.f) / 5.f, 0.01f);
}

TEST(CriticalMode, ASpeedChangeMovesTheHeartAtOnceInEitherDirection) {
  Chase w;
  w.setSpeed(38);
  const double t0 = eng::Time::time();
  w.stumble();
  w.world.run(1.0);
  EXPECT_NEAR(w.heart->fillAmount, w.chase->timeEplased / 5.f, 1e-4f);
  // The first step at the new speed still fills by the old length; the next uses the new one.
  w.setSpeed(76);
  nextChaseStep(w);
  // The order within a step shows here: the fill is computed first and the length is refreshed
  // after it. The new length of 2.5 is therefore already stored while the heart still shows the
  // share of 5.
  EXPECT_FLOAT_EQ(w.chase->crmoddur, 2.5f);
  EXPECT_FLOAT_EQ(w.heart->fillAmount, w.chase->timeEplased / 5.f);
  nextChaseStep(w);
  EXPECT_FLOAT_EQ(w.heart->fillAmount, w.chase->timeEplased / 2.5f) << "up: the chase got shorter";
  w.setSpeed(38);
  // Two steps are needed again, the first to take over the longer length and the second to fill by
  // it.
  nextChaseStep(w);
  nextChaseStep(w);
  EXPECT_FLOAT_EQ(w.heart->fillAmount, w.chase->timeEplased / 5.f) << "down: the chase got longer";
  w.setSpeed(76);
  w.runUntilChaseEnds();
  // Elapsed time is kept when the speed changes and only the length is replaced. The chase
  // therefore ends 2.5 s after the stumble, although part of it ran at a speed that allowed 5 s.
  EXPECT_NEAR(eng::Time::time() - t0, 2.5, 0.04) << "the remaining time follows the latest speed";
}

TEST(CriticalMode, AGameResetDuringTheChaseLeavesTheHeartAsItWas) {
  Chase w;
  w.setSpeed(38);
  w.stumble();
  w.world.run(1.2);
  const float fill = w.heart->fillAmount;
  ASSERT_GT(fill, 0.1f);
  // The reset works straight on the chase's state and timer without going through onExit, so the
  // exit and reset lists stay silent and the heart's fill is not touched.
  GameGlobals::Instance()->ResetGame();
  EXPECT_EQ(w.chase->currentState, State::Idle);
  EXPECT_FLOAT_EQ(w.chase->timeEplased, 0.f);
  EXPECT_EQ(w.probe->exited + w.probe->resets, 0);
  w.world.run(1.0);
  EXPECT_FLOAT_EQ(w.heart->fillAmount, fill);
  EXPECT_TRUE(eng::Tween::isTweening(w.holder)) << "the pulse keeps beating";
  EXPECT_FALSE(w.c->isGameOver);
  w.stumble();
  EXPECT_FALSE(w.c->isGameOver) << "after the reset a stumble starts a new chase";
  EXPECT_EQ(w.probe->entered, 2);
}

TEST(CriticalMode, TheHeartHolderBeatsOncePerSecondUntilTheChaseEnds) {
  Chase w;
  w.setSpeed(76);
  w.stumble();
  // The low mark starts far above any scale the holder reaches, so the first sample after the peak
  // replaces it. Lows are gathered only after a peak, otherwise the resting scale at the start
  // would pass as the return of the beat.
  float high = 0.f, lowAfterPeak = 100.f;
  bool peaked = false;
  int crossings = 0;  // times the x scale went up through the middle of the beat
  float last = w.holder->transform().localScale().x;
  while (w.chase->currentState == State::onEnter) {
    w.world.step();
    const glm::vec3 s = w.holder->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_FLOAT_EQ(s.z, 1.f) << "only x and y pulse";
    high = std::max(high, s.x);
    if (s.x > 12.99f) peaked = true;
    if (peaked) lowAfterPeak = std::min(lowAfterPeak, s.x);
    // The middle between 10.437 and 13 is about 11.7. Only upward passes count, so a beat that
    // rises and falls adds one and not two.
    if (last < 11.7f && s.x >= 11.7f) ++crossings;
    last = s.x;
  }
  EXPECT_NEAR(high, 13.f, 1e-3f);
  EXPECT_NEAR(lowAfterPeak, 10.437f, 1e-3f);
  EXPECT_EQ(crossings, 3) << "a 2.5 s chase holds beats starting at 0, 1 and 2 s";
  // The end of the chase starts a last shrink to the resting scale. The 0.6 s gives it time to
  // finish, after which no tween may be left on the holder.
  w.world.run(0.6);
  EXPECT_NEAR(w.holder->transform().localScale().x, 10.437f, 1e-4f);
  EXPECT_FALSE(eng::Tween::isTweening(w.holder)) << "the closing shrink ends the beat";
}

TEST(CriticalMode, TheVillainsAnimateOnlyWhileTheyChase) {
  Chase w;
  w.setSpeed(57);
  auto* v1 = w.c->villain1Animator.get();
  auto* v2 = w.c->villain2Animator.get();
  w.c->doRoll();
  EXPECT_EQ(v1->currentState(), "run") << "no chase, no villain animation";
  w.world.run(1.0);
  w.stumble();
  w.c->doJump();
  EXPECT_EQ(v1->currentState(), "jump");
  EXPECT_EQ(v2->currentState(), "jump");
  w.world.run(1.2);
  EXPECT_EQ(v1->currentState(), "run") << "the landing";
  w.c->doRoll();
  EXPECT_EQ(v2->currentState(), "roll");
  w.runUntilChaseEnds();
  ASSERT_EQ(w.chase->currentState, State::onExit);
  // The villains were still rolling a moment ago. The extra second lets them return to run, so
  // that the check after the jump can tell an ignored jump from a leftover state.
  w.world.run(1.0);
  EXPECT_EQ(v1->currentState(), "run");
  w.c->doJump();
  EXPECT_EQ(v1->currentState(), "run") << "the leaving villains do not jump with the runner";
  EXPECT_EQ(v2->currentState(), "run");
}

TEST(CriticalMode, MissingEventListsDisableOnlyTheirStep) {
  {
    SCOPED_TRACE("no enter list: stumbles never start a chase nor end the run");
    // Without an enter list doOnEnter leaves the state at Idle. The second stumble then meets no
    // running chase and is survivable, while the runner's own stumble list still fires both times.
    Chase w({.enter = false});
    w.stumble();
    EXPECT_EQ(w.chase->currentState, State::Idle);
    w.stumble();
    EXPECT_FALSE(w.c->isGameOver);
    EXPECT_EQ(w.c->stumbleCount, 2);
    w.stumble(SL::FrontMiddle);
    EXPECT_TRUE(w.c->isGameOver) << "a head-on hit still ends the run";
  }
  {
    SCOPED_TRACE("no exit list: the chase never ends and the heart stays full");
    Chase w({.exit = false});
    w.setSpeed(76);
    w.stumble();
    // The run goes well past the 2.5 s length. The timer climbs on to 4, and the raw share of 4 /
    // 2.5 = 1.6 shows as a full heart of 1.
    w.world.run(4.0);
    EXPECT_EQ(w.chase->currentState, State::onEnter);
    EXPECT_NEAR(w.chase->timeEplased, 4.f, 0.04f);
    EXPECT_FLOAT_EQ(w.heart->fillAmount, 1.f);
    w.stumble();
    EXPECT_TRUE(w.c->isGameOver);
  }
  {
    SCOPED_TRACE("no reset list: the villains' leaving still returns to Idle");
    Chase w({.reset = false});
    // Speed 114 gives a length of zero, which brings the chase to onExit quickly. The step that
    // follows lets the length take over this speed before the stumble.
    w.setSpeed(114);
    w.world.step();
    w.stumble();
    w.runUntilChaseEnds();
    ASSERT_EQ(w.chase->currentState, State::onExit);
    w.chase->HideVillains();
    EXPECT_EQ(w.chase->currentState, State::Idle);
    EXPECT_EQ(w.probe->resets, 0);
  }
}

TEST(CriticalMode, ASecondChaseManagerDestroysItsOwnObject) {
  TestWorld world{"chase-twice"};
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "T", "objects": [
    {"name": "First", "components": [{"type": "CriticalModeController"}]},
    {"name": "Second", "components": [{"type": "CriticalModeController"}]}]})"));
  world.step();
  EXPECT_NE(world.find("First"), nullptr);
  // The duplicate takes its whole object with it, not just the component, so other components
  // placed beside a second manager would go too.
  EXPECT_EQ(world.find("Second"), nullptr);
  EXPECT_TRUE(world.log().contains("another chase manager"));
  // The first manager keeps the registration.
  EXPECT_EQ(CriticalModeController::Instance(),
            world.find("First")->getComponent<CriticalModeController>());
}

TEST(CriticalMode, UnsetLinksAreReportedAndTheChaseKeepsItsAuthoredLength) {
  TestWorld world{"chase-bare"};
  // Both lists are bound to a call on the object itself. An unbound enter list would hold the
  // chase in Idle and hide what the missing heart does.
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "T", "objects": [
    {"name": "Chase", "components": [{"type": "CriticalModeController", "criticalModeDuration": 3,
       "onEnterState": [{"target": "/Chase", "call": "SetActive", "arg": true}],
       "onExitState": [{"target": "/Chase", "call": "SetActive", "arg": true}]}]}]})"));
  world.step();
  EXPECT_TRUE(world.log().contains("heart is not set"));
  EXPECT_TRUE(world.log().contains("controller has no runner"));
  CriticalModeController* chase = CriticalModeController::Instance();
  ASSERT_NE(chase, nullptr);
  // With no runner to read a speed from, the length is not recomputed and stays at the authored 3
  // s.
  EXPECT_FLOAT_EQ(chase->crmoddur, 3.f);
  chase->doOnEnter();
  EXPECT_EQ(chase->currentState, State::onEnter) << "no heart: the pulse is skipped";
}

}  // namespace
