// The tutorial's rules on the real main scene: start-up with the score lock, each zone's step
// with its text, sound and hand, the trigger lock, the message hider, the hand gestures in
// unscaled time, the "ready" zone (and the HUD's banner after it), and a controller that finds the
// tutorial done.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/Engine.h"
#include "tests/tutorial/TutorialFixture.h"
#include "track/TrackGenerator.h"
#include "tutorial/TutorialTrigger.h"

using tutorial_test::MainScene;

namespace {

// Drives the tutorial controller and reads back the label, the board, the hand, the score lock and
// the saved "tutorial" value. The usual path is pass(), which calls the controller's enter and
// exit handlers for a named zone without stepping a frame, so sounds are checked at once and timed
// effects need run() or step() afterwards. Steps run only in play, hence startRun() comes first
// except where the menu itself is tested. Tests that measure time also call holdRunner(), because
// a moving runner would enter zones by itself.
TEST(TutorialStartUp, LocksTheScoreAndPreparesTheBoardTheHandAndItsGestures) {
  MainScene m;
  TutorialController* t = m.tutorial();
  ASSERT_NE(t, nullptr) << "the tutorial piece was laid on the menu and started up";
  EXPECT_TRUE(m.score().scoresLock);
  EXPECT_TRUE(m.world.find("UI/TutorialPanel")->activeSelf());
  EXPECT_FALSE(m.board()->activeSelf()) << "the board waits for the first zone";
  EXPECT_FALSE(m.hand()->activeSelf());
  EXPECT_EQ(t->handIcon.get(), m.hand());
  EXPECT_EQ(t->lblMessage.get(),
            m.world.find("UI/TutorialPanel/MessageBoxPanel/lblMessage")->getComponent<eng::Text>());
  struct Gesture {
    eng::TweenPosition* tween;
    glm::vec3 from, to;
    float duration;
  };
  const Gesture gestures[] = {{t->handIconSwipeLRAnim.get(), {120, 0, 0}, {-120, 0, 0}, 1.f},
                              {t->handIconRollAnim.get(), {0, 120, 0}, {0, -120, 0}, 1.f},
                              {t->handIconJumpAnim.get(), {0, 0, 0}, {0, 90, 0}, 1.f},
                              {t->handIconTapAnim.get(), {0, 0, 0}, {0, -50, 0}, 0.3f}};
  for (const Gesture& g : gestures) {
    ASSERT_NE(g.tween, nullptr);
    EXPECT_EQ(g.tween->gameObject(), m.hand());
    EXPECT_EQ(g.tween->from, g.from);
    EXPECT_EQ(g.tween->to, g.to);
    EXPECT_EQ(g.tween->duration, g.duration);
    EXPECT_TRUE(g.tween->ignoreTimeScale);
    EXPECT_FALSE(g.tween->enabled()) << "not playing";
  }
  // Every zone of the piece reports to the controller.
  int zones = 0;
  for (eng::Transform* z : t->tutorialTriggers->transform().children()) {
    auto* trig = z->gameObject()->getComponent<TutorialTrigger>();
    ASSERT_NE(trig, nullptr) << z->gameObject()->name();
    EXPECT_TRUE(trig->OnEnter.hasSubscribers() && trig->OnExit.hasSubscribers());
    ++zones;
  }
  // The loop above would pass on a piece with no zones; a lower bound rules that out and still
  // lets zones be added.
  EXPECT_GE(zones, 16);
}

TEST(TutorialStartUp, WithTheTutorialDoneNoPieceNoControllerAndAnOpenScore) {
  // The argument is saved as "tutorial" before the scene loads, so the track already sees it when
  // it lays its first pieces.
  MainScene m(1);
  EXPECT_EQ(m.tutorial(), nullptr);
  EXPECT_EQ(TrackGenerator::Instance()->tutorialTrackInstance.get(), nullptr);
  EXPECT_FALSE(m.score().scoresLock);
}

// The piece starts inactive, so the controller starts up only at setActive(true). That leaves room
// to set the score lock by hand first and see that start-up clears it.
TEST(TutorialStartUp, AControllerThatFindsTheTutorialDoneClearsTheLockAndIgnoresItsZones) {
  testing_support::TestWorld w("tutorial-done");
  eng::Prefs::setInt("tutorial", 1);
  ASSERT_TRUE(w.loadSceneText(R"({"objects": [
    {"name": "Game", "components": [{"type": "GameGlobals"}, {"type": "Achievements"}]},
    {"name": "Piece", "active": false, "components": [{"type": "TutorialController"}],
     "children": [{"name": "tutorialTriggers", "children": [{"name": "welcome", "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [20, 10, 4]},
       {"type": "TutorialTrigger"}]}]}]}]})"));
  w.step();
  // Set by hand, since otherwise the check for an open score could pass without the controller
  // doing anything.
  Achievements::Instance()->scoresLock = true;
  w.find("Piece")->setActive(true);
  w.step();
  EXPECT_FALSE(Achievements::Instance()->scoresLock);
  // The component is still in the scene, but it must not offer itself as the instance.
  EXPECT_EQ(TutorialController::Instance(), nullptr);
  EXPECT_FALSE(w.find("Piece/tutorialTriggers/welcome")
                   ->getComponent<TutorialTrigger>()
                   ->OnEnter.hasSubscribers());
}

// What each zone does in play: its text (none for a hand), its sound, the hand afterwards.
struct StepCase {
  const char* zone;
  // Null means the step leaves the label as the previous row set it.
  const char* text;
  const char* sound;
  bool handAfter;
};

TEST(TutorialZones, EachZoneShowsItsTextPlaysItsSoundAndMovesTheHand) {
  MainScene m;
  m.startRun();
  // The rows share one scene and run in order, so each starts from the state the last one left:
  // "handSwipe" shows the hand, and "great1" has to hide it again.
  const StepCase cases[] = {
      {"welcome", "Welcome to Tutorial !", "UITap", false},
      {"learn", "Let's get learn some moves.", "UITap", false},
      {"swipeInfo", "Now, swipe left or right to escape obstacles", "UITap", false},
      {"handSwipe", nullptr, "UIWhistle", true},
      {"great1", "NICE !", "UICharacterSelect", false},
      {"rollInfo", "Swipe down for passing high obstacles", "UITap", false},
      {"handRoll", nullptr, "UIWhistle", true},
      {"great2", "GREAT !", "UICharacterSelect", false},
      {"jumpInfo", "Swipe up for jumping over low obstacles", "UITap", false},
      {"handJump", nullptr, "UIWhistle", true},
      {"great3", "AWESOME !", "UICharacterSelect", false},
      {"combatMode", "Uh Oh! A bad guy is waiting you over there !", "UITap", false},
      {"karate", "Swipe down for beating the enemies", "UITap", false},
      {"great4", "WOW! FANTASTIC!", "UICharacterUnlock", false},
  };
  // Carries the label from row to row; at "handSwipe" it holds the "swipeInfo" text, which must
  // still be there.
  std::string before = m.label();
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.zone);
    m.pass(c.zone);
    EXPECT_TRUE(m.board()->activeSelf());
    EXPECT_EQ(m.label(), c.text ? c.text : before) << "a hand step leaves the board alone";
    // True only for a sound started in the current frame, so no step may come between pass() and
    // this check.
    EXPECT_TRUE(m.startedNow(c.sound));
    EXPECT_EQ(m.hand()->activeSelf(), c.handAfter);
    EXPECT_TRUE(m.score().scoresLock);
    before = m.label();
  }
  // The default of -1 tells a missing value from a saved 0.
  EXPECT_EQ(eng::Prefs::getInt("tutorial", -1), 0) << "not done before \"ready\"";
}

TEST(TutorialZones, ReadyMarksTheTutorialDoneOpensTheScoreAndTheNextStartHasNoTutorial) {
  {
    MainScene m;
    m.startRun();
    m.pass("ready");
    EXPECT_EQ(m.label(), "That's it ! Now you're ready to play!");
    EXPECT_TRUE(m.startedNow("PowerupLetterComplete"));
    EXPECT_EQ(eng::Prefs::getInt("tutorial", -1), 1);
    EXPECT_FALSE(m.score().scoresLock);
    // Taken right after the lock opens, so the comparison a second later measures only what the
    // run itself earned.
    const int s = m.score().currentScore;
    m.world.run(1.0);
    EXPECT_GT(m.score().currentScore, s) << "the run now scores";
    // Later zones still answer until the game is next started.
    m.pass("welcome");
    EXPECT_EQ(m.label(), "Welcome to Tutorial !");
    // The next start of the game finds the tutorial done: no piece, no controller.
    ASSERT_TRUE(m.world.loadScene("Main"));
    m.world.step(3);
    EXPECT_EQ(TutorialController::Instance(), nullptr);
    EXPECT_EQ(TrackGenerator::Instance()->tutorialTrackInstance.get(), nullptr);
  }
}

TEST(TutorialZones, TheNewBestBannerWaitsForTheReadyBoardToGo) {
  // Its band is the board's: from "ready" the run scores, 100 to beat is within the banner's
  // reach at once, and the banner comes once the board has slid away.
  MainScene m;
  m.startRun();
  m.pass("ready");
  eng::GameObject* banner = m.world.find("UI/HUD/HighScoreAlert");
  for (int i = 0; i < 60 * 4 && !banner->activeSelf(); ++i) {
    m.world.step();
    if (banner->activeSelf()) {
      EXPECT_FALSE(GameGlobals::Instance()->tutorialBoardShown()) << "at " << i << " frames";
    }
  }
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_LT(m.score().currentScore, 100);
}

TEST(TutorialZones, ANameNotInTheTableOnlyLocksAndThePraiseHidesTheHand) {
  MainScene m;
  m.startRun();
  m.pass("handJump");
  ASSERT_TRUE(m.hand()->activeSelf());
  // Goes from a hand step straight to a lesson with no praise between, which shows that the
  // lesson's own step leaves the hand active.
  m.pass("rollInfo");
  EXPECT_TRUE(m.hand()->activeSelf()) << "a lesson does not hide the hand";
  // Made by the test and absent from the piece, so its name matches no step; the label must keep
  // the "rollInfo" text.
  eng::GameObject* odd = m.world.engine().createObject("shortcut");
  m.tutorial()->OnPlayerEnter(odd, m.playerMover());
  EXPECT_TRUE(m.tutorial()->triggerLock);
  EXPECT_EQ(m.label(), "Swipe down for passing high obstacles");
  // Entering took the lock even though no step ran. Without this exit "great2" would be ignored
  // and the hand would stay.
  m.tutorial()->OnPlayerExit(odd, m.playerMover());
  m.pass("great2");
  EXPECT_FALSE(m.hand()->activeSelf());
}

TEST(TutorialZones, TheLockHoldsUntilTheRunnerLeavesAZoneInPlay) {
  MainScene m;
  TutorialController* t = m.tutorial();
  eng::Collider* runner = m.playerMover();

  // Off play (the menu): the board comes up, no step runs, the lock stays as it was.
  t->OnPlayerEnter(m.zone("welcome"), runner);
  EXPECT_TRUE(m.board()->activeSelf());
  EXPECT_EQ(m.label(), "");
  EXPECT_FALSE(t->triggerLock);

  m.startRun();
  // Hidden again so that the next check proves this call brought the board up, not the one made on
  // the menu.
  m.board()->setActive(false);
  // The run dressed the runner afresh: its model's trigger capsule.
  eng::Collider* capsule =
      m.world.find("Player/playerController")->getComponent<eng::CapsuleCollider>();
  // Something else than the runner's own collider: the board, nothing more.
  t->OnPlayerEnter(m.zone("welcome"), capsule);
  EXPECT_TRUE(m.board()->activeSelf());
  EXPECT_EQ(m.label(), "");
  EXPECT_FALSE(t->triggerLock);
  // A null collider is accepted and takes no lock.
  t->OnPlayerEnter(m.zone("welcome"), nullptr);
  EXPECT_FALSE(t->triggerLock);

  // Overlapping zones: the second is ignored while the runner is still inside the first.
  t->OnPlayerEnter(m.zone("welcome"), runner);
  EXPECT_TRUE(t->triggerLock);
  // The label must keep the first zone's text, since the lock is still held.
  t->OnPlayerEnter(m.zone("learn"), runner);
  EXPECT_EQ(m.label(), "Welcome to Tutorial !");
  t->OnPlayerExit(m.zone("welcome"), capsule);
  EXPECT_TRUE(t->triggerLock) << "only the runner's leaving counts";
  // The exit is tried twice, paused and then resumed; only the second may release the lock, after
  // which "learn" gets its turn.
  m.world.find("States/onPauseGame")->getComponent<GameState>()->ExecuteAll();
  t->OnPlayerExit(m.zone("welcome"), runner);
  EXPECT_TRUE(t->triggerLock) << "nor does leaving while paused";
  m.world.find("States/ResumeGame")->getComponent<GameState>()->ExecuteAll();
  t->OnPlayerExit(m.zone("welcome"), runner);
  EXPECT_FALSE(t->triggerLock);
  t->OnPlayerEnter(m.zone("learn"), runner);
  EXPECT_EQ(m.label(), "Let's get learn some moves.");
}

TEST(TutorialBoard, SlidesOutTwoAndAHalfSecondsAfterEachStepAndAnEarlierHiderWins) {
  MainScene m;
  m.startRun();
  // A running player would reach further zones during the waits below and change both the label
  // and the timing.
  m.holdRunner();
  eng::TweenPosition* board = m.tutorial()->messageBoardTween.get();
  m.pass("welcome");
  m.world.run(0.5);
  // A factor of 1 is the board fully in, 0 fully out.
  EXPECT_EQ(board->tweenFactor(), 1.f) << "in";
  EXPECT_EQ(m.tutorial()->shownMessage(), "Welcome to Tutorial !");
  m.world.run(1.9);
  EXPECT_EQ(board->tweenFactor(), 1.f) << "still in at 2.4 s";
  // 0.5 + 1.9 + 0.6 makes 3.0 s since the step, half a second past the hider, so the slide has
  // begun; the 0.5 s that follow complete it.
  m.world.run(0.6);
  EXPECT_LT(board->tweenFactor(), 1.f) << "sliding out after 2.5 s";
  m.world.run(0.5);
  EXPECT_EQ(board->tweenFactor(), 0.f);
  EXPECT_EQ(m.tutorial()->shownMessage(), "") << "out of sight: no message";

  // A board shown 1.5 s after another goes with the first one's hider.
  m.pass("learn");
  m.world.run(1.5);
  m.pass("swipeInfo");
  // Now 2.8 s after "learn" but only 1.3 s after "swipeInfo", whose own hider would not be due for
  // another 1.2 s.
  m.world.run(1.3);
  EXPECT_LT(board->tweenFactor(), 1.f) << "the earlier step's hider slides it out";
  // The hider moves the board and leaves the text, so the label is still the second step's.
  EXPECT_EQ(m.label(), "Now, swipe left or right to escape obstacles");
}

TEST(TutorialHand, GesturesPlayInUnscaledTimeAndTheHandStaysUntilThePraise) {
  MainScene m;
  m.startRun();
  m.holdRunner();
  m.pass("handSwipe");
  eng::GameObject* hand = m.hand();
  const glm::vec3 start = hand->transform().localPosition();
  EXPECT_EQ(start, glm::vec3(120, 0, 0)) << "back at the gesture's start";
  eng::Time::setTimeScale(0.f);
  m.world.step(30);  // half a second of frames, no game time
  const float x = hand->transform().localPosition().x;
  // The swipe goes from 120 to -120 in one second, so halfway it should be near 0; the wide band
  // leaves room for easing.
  EXPECT_LT(x, 60.f) << "moving while the game's clock stands";
  EXPECT_GT(x, -60.f);
  // 70 frames in all, about 1.17 s, which is past the one-second gesture, so the end position can
  // be compared exactly.
  m.world.step(40);
  EXPECT_EQ(hand->transform().localPosition(), glm::vec3(-120, 0, 0));
  eng::Time::setTimeScale(1.f);
  // Longer than the 2.5 s the board stays, so the hand is shown not to leave with it.
  m.world.run(3.0);
  EXPECT_TRUE(hand->activeSelf()) << "the hand waits for the praise";
  // The lessons that follow a jump or a fight put the roll gesture back before the board.
  m.pass("great1");
  m.pass("handRoll");
  // Outlasts the one-second roll, leaving the hand at the gesture's end so that the reset below is
  // visible.
  m.world.run(1.5);
  EXPECT_EQ(hand->transform().localPosition(), glm::vec3(0, -120, 0));
  m.pass("jumpInfo");
  // Checked without a step: the reset to the roll's start happens inside the enter handler.
  EXPECT_EQ(hand->transform().localPosition(), glm::vec3(0, 120, 0));
}

TEST(TutorialBoard, NothingOfTheTutorialStaysOnScreenOnceThePieceIsPutAway) {
  MainScene m;
  m.startRun();
  m.pass("swipeInfo");
  m.pass("handSwipe");
  // Gives the board time to slide in; the assertion after it makes sure there is a message to
  // lose.
  m.world.run(0.5);
  ASSERT_NE(m.tutorial()->shownMessage(), "");
  m.world.find("States/BackToMenu")->getComponent<GameState>()->ExecuteAll();
  m.world.step();
  // The controller must outlive the return to the menu, as it is still asked for its message here.
  EXPECT_EQ(m.tutorial()->shownMessage(), "");
  // Looks at the hierarchy, because the board may keep its own active flag under an inactive
  // parent.
  EXPECT_FALSE(m.board()->activeInHierarchy());
  EXPECT_FALSE(m.hand()->activeSelf());
}

}  // namespace
