// The run flow of the real main scene, as a player meets it: several runs in one launch through
// the menu, each on a fresh track; a pause that changes nothing; a swipe made on the menu; the
// music through menu, run, pause and score; the new-best panel; the game-over panel's headline
// and its button that waits for the panel.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "best_runs/BestRuns.h"
#include "game_flow/GameOptions.h"
#include "obstacles/CombatZone.h"
#include "obstacles/CriticalModeController.h"
#include "obstacles/MovingObstacle.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterMover.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "second_chance/SecondChance.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"

using testing_support::TestWorld;

namespace {

// Each test starts on the menu of the main scene with default options. A failed assertion in SetUp
// keeps the test body from running, so the bodies may rely on the scene and its singletons being
// there.
struct RunFlowTest : ::testing::Test {
  RunFlowTest() { GameOptions::get() = GameOptions{}; }
  ~RunFlowTest() override { GameOptions::get() = GameOptions{}; }
  void SetUp() override {
    // The pointer positions in the swipe test are in this size: 270, 480 is the middle of the
    // screen.
    world.setScreenSize(540, 960);
    ASSERT_TRUE(world.loadScene("Main"));
    world.step();
    ASSERT_EQ(state(), "OnOpeningScene");
  }
  std::string state() { return GameGlobals::Instance()->currentGameState; }
  Controller& runner() { return *Controller::Instance(); }
  glm::vec3 pos() { return runner().player->transform().position(); }
  // Also false for a sound that is not found or has no source, so a misspelt name would pass a
  // negative check. Use names that some test also hears playing.
  bool playing(const char* sound) {
    AudioItem* item = AudioController::Instance()->getAudoClip(sound);
    return item && item->audioSource.get() && item->audioSource->isPlaying();
  }
  // Goes through a tap on the screen and not through the button's action, so a button that is not
  // taking presses stays without effect, which the game-over tests rely on.
  void press(const std::string& path) { shop_test::tap(world, path); }
  // A crash is offered CONTINUE for coins: turned down, the run ends as it did without.
  static void noSecondChance() { SecondChance::Instance()->decline(); }
  // Works only from the menu, because it taps the play button there. A failed assertion in here
  // leaves just this helper, and the calling test carries on.
  void startRun() {
    press("UI/Menu/PlayButton");
    world.step(2);
    ASSERT_EQ(state(), "OnGameRunning");
  }
  // Steps until `done` holds, at most `seconds` of game time; true when it held.
  template <class F>
  bool runUntil(F done, double seconds) {
    // Seconds become frames at 60 per second, so 3.5 s allows 210 steps. The condition is tested
    // before each step, so one that already holds costs no frame.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) world.step();
    return done();
  }
  // Takes the active piece with the smallest z, so the order of the generator's list does not
  // matter. With no active piece the result is empty, which fails the check for an opening piece.
  std::string firstPiece() {
    float nearest = 1e9f;
    std::string id;
    for (eng::GameObject* g : TrackGenerator::Instance()->getActiveTracks()) {
      const float z = g->transform().position().z;
      // The comma keeps both assignments under the condition, so the name always belongs to the
      // nearest piece found so far.
      if (z < nearest) nearest = z, id = g->getComponent<Track>()->ID;
    }
    return id;
  }
  TestWorld world{"run-flow", 5};
};

// Runs two and three are the point: a track, runner position or panel left over from the run
// before would fail the same checks that the first run passes.
TEST_F(RunFlowTest, ThreeRunsInOneLaunchEachStartFreshAndEndAtTheirFirstObstacle) {
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    startRun();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the name begins with "opening".
    EXPECT_EQ(firstPiece().rfind("opening", 0), 0u)
        << "an opening piece first, not " << firstPiece();
    // Two frames have passed since the button was pressed, so the runner may already have moved a
    // little; hence the wide tolerance.
    EXPECT_NEAR(pos().z, 0.f, 2.f);
    eng::GameObject* model = runner().player->findChild("playerController");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->transform().localPosition(), glm::vec3(0.f))
        << "the model stands on the runner";
    world.run(1.0);
    EXPECT_NEAR(pos().y, 0.f, 0.1f) << "on the ground";
    EXPECT_GT(pos().z, 35.f) << "running";

    // Nobody steers, so the runner keeps to the middle lane until something stands in it. The 60 s
    // are only a limit.
    ASSERT_TRUE(runUntil([&] { return state() == "onGameOver"; }, 60.0));
    EXPECT_EQ(runner().runEnd, Controller::RunEnd::Crashed) << "the first obstacle, as a first run";
    EXPECT_GT(pos().z, 150.f) << "the opening piece is calm";
    EXPECT_GT(pos().y, -1.f) << "never fell through an old track";

    // The score count-down ends back on the menu by itself.
    ASSERT_TRUE(runUntil([&] { return state() == "OnOpeningScene"; }, 20.0));
    EXPECT_TRUE(world.find("UI/Menu")->activeSelf());
    EXPECT_FALSE(world.find("UI/GameOverPanel")->activeSelf());
  }
}

// The roll lasts 0.8 s and is cut by the pause: 0.3 s before it and 0.2 s after it make 0.5, still
// rolling; another 0.4 s make 0.9, and it is over. A clock that ran on during the pause would end
// the roll too early.
TEST_F(RunFlowTest, APauseOfAnyLengthChangesNoSpeedScoreOrRoll) {
  startRun();
  world.run(2.0);
  runner().doRoll();
  world.run(0.3);
  // Both are read at the last moment before the pause, so what is compared later differs only by
  // what the pause itself did.
  const float speed = runner().currentLevelSpeed;
  const int score = Achievements::Instance()->currentScore;
  world.pressKey("Escape");
  world.step();
  world.releaseKey("Escape");
  world.step();
  ASSERT_EQ(state(), "onPauseGame");
  // A minute is far longer than the roll, so any timer that ignores the pause shows up clearly.
  world.run(60.0);
  EXPECT_EQ(Achievements::Instance()->currentScore, score);
  press("UI/PausePanel/ResumeButton");
  // RESUME counts 3, 2, 1 first; the game stays paused meanwhile.
  const glm::vec3 at = pos();
  // The three counts take about 3 s, which leaves half a second to spare.
  ASSERT_TRUE(runUntil([&] { return state() == "OnGameRunning"; }, 3.5));
  EXPECT_EQ(pos(), at) << "nothing moves during the count";
  EXPECT_TRUE(runner().isRolling) << "the roll's 0.8 s do not run out in the pause";
  world.run(0.2);
  EXPECT_NEAR(runner().currentLevelSpeed, speed, 0.1f) << "the speed curve resumed where it stood";
  EXPECT_TRUE(runner().isRolling);
  world.run(0.4);
  EXPECT_FALSE(runner().isRolling);
  EXPECT_LT(runner().timeEplased, 0.5f) << "a pause is not a stall";
}

TEST_F(RunFlowTest, ASwipeMadeOnTheMenuIsNotCarriedIntoTheRun) {
  world.pressPointer(270, 480);
  // Four moves of 40 carry the pointer from 270 to 430, 160 of the 540 across, one move per frame
  // as a finger would do it.
  for (int i = 1; i <= 4; ++i) {
    world.movePointer(270 + 40.f * i, 480);
    world.step();
  }
  world.releasePointer(430, 480);
  world.step();
  startRun();
  // Half a second gives a swipe that was kept time to show, as a trackIndex other than 0 or an x
  // away from the middle lane.
  world.run(0.5);
  EXPECT_EQ(runner().trackIndex, 0);
  EXPECT_NEAR(pos().x, 0.f, 1e-3f);
}

TEST_F(RunFlowTest, MusicFollowsMenuRunPauseAndTheScore) {
  EXPECT_TRUE(playing("MusicStart"));
  EXPECT_TRUE(playing("AmbianceJungle"));
  startRun();
  EXPECT_FALSE(playing("MusicStart"));
  EXPECT_TRUE(playing("MusicGameLoop"));
  // The states are run directly, without the key or the button, so there is no resume count to
  // wait for and the music can be checked at once.
  world.find("States/onPauseGame")->getComponent<GameState>()->ExecuteAll();
  EXPECT_TRUE(playing("MusicPause"));
  EXPECT_FALSE(playing("MusicGameLoop"));
  world.find("States/ResumeGame")->getComponent<GameState>()->ExecuteAll();
  EXPECT_FALSE(playing("MusicPause"));
  EXPECT_TRUE(playing("MusicGameLoop"));

  // Zones are counted, not switched: two entries and one exit leave the runner inside one, so the
  // fight music has to last until the second exit.
  CombatZone::runnerEntered();
  EXPECT_TRUE(playing("MusicKungfu"));
  EXPECT_FALSE(playing("MusicGameLoop"));
  CombatZone::runnerEntered();  // a second enemy's zone
  CombatZone::runnerLeft();
  EXPECT_TRUE(playing("MusicKungfu")) << "still inside one zone";
  CombatZone::runnerLeft();
  world.run(0.6);  // the fight music fades out
  EXPECT_FALSE(playing("MusicKungfu"));
  EXPECT_TRUE(playing("MusicGameLoop"));

  // A hit on the front ends the run within the call itself, so the state can be checked before any
  // frame is stepped.
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  ASSERT_EQ(state(), "onGameOver");
  noSecondChance();
  world.step();
  EXPECT_FALSE(playing("MusicGameLoop"));
  // The score tune starts a moment after the run's own music has stopped, so it is looked for only
  // after this wait.
  world.run(0.7);
  EXPECT_TRUE(playing("MusicScore"));
  ASSERT_TRUE(runUntil([&] { return state() == "OnOpeningScene"; }, 20.0));
  EXPECT_FALSE(playing("MusicScore"));
  EXPECT_TRUE(playing("MusicStart"));
}

TEST_F(RunFlowTest, ANewBestShowsItsPanelBeforeTheCountDown) {
  eng::GameObject* panel = world.find("UI/HighScorePanel");
  Achievements* a = Achievements::Instance();
  for (bool beaten : {false, true}) {
    SCOPED_TRACE(beaten ? "a new best" : "below the best");
    // A 3 s run beats 20 easily and cannot reach 100000, so the two passes take the two branches
    // whatever the run happens to collect.
    eng::Prefs::setInt("highscore", beaten ? 20 : 100000);
    startRun();
    world.run(3.0);
    // Read before the hit. The best is saved with each coin worth two points: a score of 120 with
    // 7 coins would be saved and shown as 134.
    const int score = a->currentScore, coins = a->currentCoins;
    runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
    noSecondChance();
    world.step(5);
    EXPECT_EQ(panel->activeSelf(), beaten);
    if (beaten) {
      EXPECT_EQ(world.find("UI/HighScorePanel/Score")->getComponent<eng::Text>()->text,
                std::to_string(score + 2 * coins))
          << "the new best as saved";
      // With the five frames above, the count is still waiting about 3.1 s after the hit and is
      // running by about 4.6 s. Without a new best it is already running after about 0.8 s.
      world.run(3.0);
      EXPECT_FALSE(a->scoring.running()) << "the panel first";
      world.run(1.5);
    } else {
      world.run(0.7);
    }
    EXPECT_TRUE(a->scoring.running());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(eng::Prefs::getInt("highscore", 0), beaten ? score + 2 * coins : 100000);
    // Returns to the menu so that the next pass can start its run from the play button.
    press("UI/GameOverPanel/MenuButton");
    ASSERT_EQ(state(), "OnOpeningScene");
  }
}

TEST_F(RunFlowTest, LeavingForTheMenuDuringTheNewBestPanelDropsTheCountDownToCome) {
  eng::Prefs::setInt("highscore", 20);
  startRun();
  world.run(3.0);
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  noSecondChance();
  world.run(1.0);
  ASSERT_TRUE(world.find("UI/HighScorePanel")->activeSelf());
  press("UI/GameOverPanel/MenuButton");
  ASSERT_EQ(state(), "OnOpeningScene");
  // Longer than the panel would have held the count back, so a count-down that was still pending
  // would have begun by now.
  world.run(5.0);
  EXPECT_EQ(state(), "OnOpeningScene");
  EXPECT_FALSE(Achievements::Instance()->scoring.running());
  EXPECT_FALSE(playing("MusicScore"));
  EXPECT_FALSE(world.find("UI/HighScorePanel")->activeSelf());
}

// The four endings share one loaded scene, so each case has to undo what it changed on the runner
// and finish on the menu, where the next one starts.
TEST_F(RunFlowTest, TheGameOverPanelSaysHowTheRunEndedAndItsButtonWaitsForIt) {
  struct Case {
    const char* label;
    const char* headline;
  };
  const Case cases[] = {
      {"crash", "CRASHED!"}, {"caught", "CAUGHT!"}, {"fell", "FELL!"}, {"stuck", "STUCK!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    startRun();
    world.run(1.0);
    const std::string how = c.label;
    if (how == "crash") {
      runner().DoStumble(nullptr, Controller::StumbleLocation::FrontLower);
    } else if (how == "caught") {
      // One hit on the side does not end the run, it starts the chase; the second one, while the
      // chase is on, gets the runner caught.
      runner().DoStumble(nullptr, Controller::StumbleLocation::LeftSide);
      ASSERT_TRUE(CriticalModeController::Instance()->isChasing());
      runner().DoStumble(nullptr, Controller::StumbleLocation::LeftSide);
    } else if (how == "fell") {
      // Puts the runner 20 below the ground at the same z. The mover is switched off so that it
      // cannot act on that position, and it has to be switched on again at the end of the case,
      // because the next case uses the same runner.
      runner().player->transform().setPosition({0, -20, pos().z});
      runner().characterController->setEnabled(false);
      runUntil([&] { return state() == "onGameOver"; }, 2.0);
    } else {
      runner().arxise = false;  // stands still: the stall rule ends the run
      runUntil([&] { return state() == "onGameOver"; }, 8.0);
      // Restored before the assertion below, so the next run can move again.
      runner().arxise = true;
    }
    ASSERT_EQ(state(), "onGameOver");
    world.step();
    EXPECT_EQ(world.find("UI/GameOverPanel/Caption")->getComponent<eng::Text>()->text, c.headline);
    eng::Button* menu = world.find("UI/GameOverPanel/MenuButton")->getComponent<eng::Button>();
    EXPECT_FALSE(menu->interactable) << "not while the panel slides in";
    press("UI/GameOverPanel/MenuButton");
    EXPECT_EQ(state(), "onGameOver") << "a press during the slide-in is not taken";
    // The slide-in is over within this half second, so the same button that ignored the press
    // above now takes it.
    world.run(0.5);
    EXPECT_TRUE(menu->interactable);
    press("UI/GameOverPanel/MenuButton");
    ASSERT_EQ(state(), "OnOpeningScene");
    if (how == "fell") runner().characterController->setEnabled(true);
  }
}

}  // namespace

namespace {

// While the run lasts, the herd's motion is tied to the runner's. If the end of the run did not
// set resumeMotion, the herd would freeze together with the runner.
TEST_F(RunFlowTest, TheEndOfARunReleasesTheMovingObstaclesNearby) {
  startRun();
  world.run(0.5);
  eng::GameObject* herd =
      TrackGenerator::Instance()->placeAhead(TrackObject::ObjectType::MovingZebra, 50.f);
  ASSERT_NE(herd, nullptr);
  MovingObstacle* m = herd->getComponent<MovingObstacle>();
  ASSERT_NE(m, nullptr);
  world.step();
  EXPECT_FALSE(m->resumeMotion) << "coming towards the runner with it";
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  ASSERT_EQ(state(), "onGameOver");
  EXPECT_TRUE(m->resumeMotion) << "released to run on at its own pace";
  // The herd moves by this child and not by its root, so the child's position is the one to watch.
  eng::GameObject* part = herd->findChild("movingMesh");
  const float z = part->transform().position().z;
  world.run(0.5);
  // The herd comes towards the runner, so z falls: more than 5 units in half a second is over 10
  // units per second.
  EXPECT_LT(part->transform().position().z, z - 5.f)
      << "it keeps coming although the runner stopped";
}

TEST_F(RunFlowTest, TheLetterAndFruitCountersEachHaveAnIcon) {
  // Both icons are looked up by path and need an Image component; an empty object of the right
  // name is not enough.
  for (const char* icon : {"UI/HUD/Collections/LetterIcon", "UI/HUD/Collections/FruitIcon"}) {
    eng::GameObject* o = world.find(icon);
    ASSERT_NE(o, nullptr) << icon;
    EXPECT_NE(o->getComponent<eng::Image>(), nullptr) << icon;
  }
}

}  // namespace

namespace {

TEST_F(RunFlowTest, ARunStartedStraightAfterAGameOverLeavesTheLastRunsCountDownBehind) {
  startRun();
  world.run(1.0);
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  ASSERT_EQ(state(), "onGameOver");
  // Running the state directly skips the menu and the panel's buttons, so whatever the crash has
  // set going must be cleared by the start of the run itself.
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();  // a restart
  ASSERT_EQ(state(), "OnGameRunning");
  // Time enough for a count-down left from the crash to begin, start its tune or change the state
  // of the new run.
  world.run(1.5);
  EXPECT_FALSE(Achievements::Instance()->scoring.running()) << "no count-down in the new run";
  EXPECT_FALSE(playing("MusicScore"));
  EXPECT_EQ(state(), "OnGameRunning");
}

}  // namespace

namespace {

// The way back into play: PLAY AGAIN beside MENU starts the next run at once, and the run just
// ended is in the totals, on the board and in the menu's last run exactly as after a whole
// count-down; a tap on the tally finishes the count (the tune, then the menu, still follow).
struct WayBackIntoPlay : RunFlowTest {
  // The saved results of finished runs, read before and after a run so that tests can compare the
  // differences and need not know the starting totals.
  struct Saved {
    int coins, score, lastRun, best;
  };
  static Saved saved() {
    const std::vector<BestRuns::Run>& board = BestRuns::Instance()->runs();
    // The fallback -1 marks a last run that was never saved and an empty board, which a real score
    // of 0 would not. The first entry of the board is taken as the best run.
    return {eng::Prefs::getInt("totalCoins", 0), eng::Prefs::getInt("totalScore", 0),
            eng::Prefs::getInt("lastRunScore", -1), board.empty() ? -1 : board.front().score};
  }
  std::string label(const char* path) {
    return world.find(std::string("UI/GameOverPanel/Tally/") + path)
        ->getComponent<eng::Text>()
        ->text;
  }
  // A run of 3 s that ends head-on (with no second chance unless `offered`); returns what it
  // made, coins counted in.
  int crash(int& coins, bool offered = false) {
    startRun();
    world.run(3.0);
    Achievements* a = Achievements::Instance();
    // Coins and score are taken before the hit, so nothing that the end of the run does can alter
    // them. The returned score has each coin counted as two points, as the saved totals and the
    // best have it.
    coins = a->currentCoins;
    const int score = a->currentScore + 2 * a->currentCoins;
    runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
    EXPECT_EQ(state(), "onGameOver");
    // With the offer left open, the caller has to see to it that something turns it down; in the
    // test below that is the PLAY AGAIN button.
    if (!offered) noSecondChance();
    return score;
  }
};

TEST_F(WayBackIntoPlay, PlayAgainCountsTheRunAsTheCountDownWouldAndStartsTheNextAtOnce) {
  eng::Prefs::setInt("highscore", 100000);  // no new-best cheer in the way
  // The reference: a run left to its whole count-down and the menu.
  const Saved before = saved();
  int coins = 0;
  const int made = crash(coins);
  ASSERT_TRUE(runUntil([&] { return state() == "OnOpeningScene"; }, 25.0));
  // Serves as the result of the first run and as the starting point for the second, whose gains
  // are measured against it.
  const Saved counted = saved();
  EXPECT_EQ(counted.coins, before.coins + coins);
  EXPECT_EQ(counted.score, before.score + made);
  EXPECT_EQ(counted.lastRun, made);

  // The same with PLAY AGAIN as soon as the panel takes presses (it turns the second chance
  // down).
  const int made2 = crash(coins, true);
  EXPECT_TRUE(SecondChance::Instance()->isOffering());
  eng::Button* again = world.find("UI/GameOverPanel/PlayAgainButton")->getComponent<eng::Button>();
  EXPECT_FALSE(again->interactable) << "not while the panel slides in";
  world.run(0.5);
  ASSERT_TRUE(again->interactable);
  press("UI/GameOverPanel/PlayAgainButton");
  EXPECT_EQ(state(), "OnGameRunning") << "the next run, in the same frame";
  const Saved after = saved();
  // The second crash has written its own number of coins over the first, so this adds the second
  // run's coins to the totals the first one left.
  EXPECT_EQ(after.coins, counted.coins + coins);
  EXPECT_EQ(after.score, counted.score + made2);
  EXPECT_EQ(after.lastRun, made2);
  // Both runs are on the board by now, so its first entry has to be the higher of the two,
  // whichever came first.
  EXPECT_EQ(after.best, std::max(made, made2));
  EXPECT_FALSE(world.find("UI/GameOverPanel")->activeSelf());
  EXPECT_FALSE(playing("MusicScore"));
  EXPECT_EQ(Achievements::Instance()->totalCoins, after.coins) << "the new run starts from them";
  EXPECT_EQ(Achievements::Instance()->currentScore, 0);
  world.run(1.0);
  EXPECT_GT(pos().z, 35.f) << "running";
  EXPECT_FALSE(Achievements::Instance()->scoring.running());
}

TEST_F(WayBackIntoPlay, ATapOnTheTallyFinishesTheCountAndTheMenuStillFollows) {
  for (bool newBest : {false, true}) {
    SCOPED_TRACE(newBest ? "during the new-best cheer" : "during the count");
    eng::Prefs::setInt("highscore", newBest ? 20 : 100000);
    // Read again in each pass, because the first pass has already added its run to the totals.
    const Saved before = saved();
    int coins = 0;
    const int made = crash(coins);
    // After 1.0 s the new-best panel is still up, as it stays for more than 3 s; after 1.5 s
    // without a new best the count is under way. So the tap falls once before the count and once
    // during it.
    world.run(newBest ? 1.0 : 1.5);
    EXPECT_EQ(world.find("UI/HighScorePanel")->activeSelf(), newBest);
    press("UI/GameOverPanel/Tally");
    EXPECT_EQ(state(), "onGameOver");
    // The tap jumps to the end of the count: the run's own figures are down to 0 and the totals
    // hold all of them, with no frames to wait for in between.
    EXPECT_EQ(label("RunCoins"), "0");
    EXPECT_EQ(label("RunScore"), "0");
    EXPECT_EQ(label("TotalCoins"), std::to_string(before.coins + coins));
    EXPECT_EQ(label("TotalScore"), std::to_string(before.score + made));
    EXPECT_FALSE(world.find("UI/HighScorePanel")->activeSelf());
    EXPECT_TRUE(playing("MusicScore"));
    // A count that went on after the tap would add the run a second time within this second. The
    // saved totals are compared as well, since the labels alone could be right while the
    // preferences are not.
    world.run(1.0);
    EXPECT_EQ(label("TotalScore"), std::to_string(before.score + made)) << "counted once";
    EXPECT_EQ(saved().coins, before.coins + coins);
    EXPECT_EQ(saved().score, before.score + made);
    // The tap ends only the counting; the way back to the menu still happens by itself, and the
    // second pass needs it to start its run.
    ASSERT_TRUE(runUntil([&] { return state() == "OnOpeningScene"; }, 20.0));
  }
}

}  // namespace
