// CONTINUE after a crash on the real main scene: it costs 300 coins, twice that each further
// time in the same run, is spent and saved at once, clears the obstacle ahead and the run goes on
// after 3, 2, 1 with its score and coins; no offer after a fall, a stall or in the tutorial, nor
// with too few coins (the panel says so); turned down by the ring, the back key or MENU, the run
// ends as before. Its seams: during a chase, during a magnet, a second crash straight after,
// and the next run's price.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioController.h"
#include "base/GameState.h"
#include "obstacles/CriticalModeController.h"
#include "pickups/PowerupController.h"
#include "platform/physics/CharacterMover.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scoring/Achievements.h"
#include "second_chance/SecondChance.h"
#include "tests/support/MainSceneWorld.h"
#include "track/TrackGenerator.h"

namespace {

using eng::Prefs;
using extras_test::MainSceneWorld;
using Type = TrackObject::ObjectType;

struct SecondChanceTest : ::testing::Test {
  MainSceneWorld w{"second_chance"};
  // A returning player with `coins`, far from the best (no new-best cheer in the way).
  void launch(int coins) {
    ASSERT_TRUE(w.launch(
        {{"firstStart", 1}, {"tutorial", 1}, {"totalCoins", coins}, {"highscore", 100000}}));
    w.startRun();
    w.world.run(0.5);  // on the opening piece: nothing in the way for 150 units
  }
  SecondChance& chance() { return *SecondChance::Instance(); }
  Controller& runner() { return *Controller::Instance(); }
  Achievements& score() { return *Achievements::Instance(); }
  std::string text(const std::string& path) {
    return w.world.find(path)->getComponent<eng::Text>()->text;
  }
  bool playing(const char* sound) {
    AudioItem* item = AudioController::Instance()->getAudoClip(sound);
    return item && item->audioSource.get() && item->audioSource->isPlaying();
  }
  // Runs head-on into a bale set down ahead; returns the bale.
  eng::GameObject* crash() {
    eng::GameObject* bale = TrackGenerator::Instance()->placeAhead(Type::BaleYellow1, 30.f);
    EXPECT_NE(bale, nullptr);
    EXPECT_TRUE(w.runUntil([&] { return w.state() == "onGameOver"; }, 3.0));
    return bale;
  }
  // Presses CONTINUE once the panel is in place.
  void takeIt() {
    w.world.run(0.5);
    w.press("UI/GameOverPanel/Continue/ContinueButton");
  }
  bool countDownComing() {
    return score().scoring.running() ||
           w.world.find("States/ScoreCountDown")->getComponent<GameState>()->isInvoking("Execute");
  }
};

TEST_F(SecondChanceTest, ItIsSpentAndSavedAtOnceClearsTheWayAndTheRunGoesOnAfterThreeTwoOne) {
  launch(700);
  eng::GameObject* bale = crash();
  ASSERT_EQ(runner().runEnd, Controller::RunEnd::Crashed);
  EXPECT_TRUE(chance().isOffering());
  EXPECT_TRUE(w.shown("UI/GameOverPanel/Continue"));
  EXPECT_EQ(text("UI/GameOverPanel/Continue/ContinueButton/Price"), "300");
  EXPECT_EQ(text("UI/GameOverPanel/Continue/Balance"), "YOU HAVE 700");
  EXPECT_FALSE(countDownComing()) << "the run is not over while the offer stands";
  const int coins = score().currentCoins, points = score().currentScore;
  const glm::vec3 at = w.runnerAt();
  takeIt();
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), 400) << "spent at once";
  EXPECT_EQ(score().totalCoins, 400);
  EXPECT_FALSE(chance().isOffering());
  EXPECT_FALSE(w.shown("UI/GameOverPanel"));
  EXPECT_TRUE(w.shown("UI/HUD"));
  EXPECT_FALSE(bale->activeSelf()) << "the obstacle ahead is cleared";
  EXPECT_EQ(text("UI/HUD/ResumeCount"), "3");
  w.world.run(2.9);
  EXPECT_EQ(w.state(), "ContinueCountdown");
  EXPECT_EQ(w.runnerAt(), at) << "nothing moves during the count";
  ASSERT_TRUE(w.runUntil([&] { return w.state() == "OnGameRunning"; }, 0.3));
  EXPECT_EQ(text("UI/HUD/ResumeCount"), "");
  EXPECT_EQ(score().currentCoins, coins) << "the same run";
  EXPECT_GE(score().currentScore, points);
  w.world.run(1.0);
  EXPECT_EQ(w.state(), "OnGameRunning");
  EXPECT_GT(w.runnerAt().z, at.z + 30.f) << "running on";
  EXPECT_TRUE(playing("MusicGameLoop"));
  EXPECT_FALSE(playing("MusicScore"));
  EXPECT_EQ(w.world.find("Player/playerController")->transform().localPosition(), glm::vec3(0.f));

  // The run's end counts the whole run into what was left after the price.
  const int before = score().currentCoins;
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  w.back();  // turns the 600 offer down
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), 400 + before);
}

TEST_F(SecondChanceTest, EachUseInARunCostsTwiceTheLastAndTheNextRunStartsAgainAt300) {
  launch(5000);
  int paid = 0;
  for (int price : {300, 600, 1200}) {
    SCOPED_TRACE(price);
    crash();
    ASSERT_TRUE(chance().isOffering());
    EXPECT_EQ(chance().price(), price);
    EXPECT_EQ(text("UI/GameOverPanel/Continue/ContinueButton/Price"), std::to_string(price));
    takeIt();
    paid += price;
    EXPECT_EQ(Prefs::getInt("totalCoins", 0), 5000 - paid);
    ASSERT_TRUE(w.runUntil([&] { return w.state() == "OnGameRunning"; }, 3.5));
    w.world.run(0.3);
  }
  // A second crash straight after is offered again, at the next price.
  crash();
  EXPECT_EQ(chance().price(), 2400);
  w.world.run(0.5);
  w.press("UI/GameOverPanel/PlayAgainButton");
  ASSERT_EQ(w.state(), "OnGameRunning");
  w.world.run(0.5);
  crash();
  EXPECT_EQ(chance().price(), 300) << "a new run";
}

TEST_F(SecondChanceTest, TooFewCoinsOfferNothingSaySoAndTheRunEndsAtOnce) {
  launch(299);
  crash();
  EXPECT_FALSE(chance().isOffering());
  EXPECT_FALSE(w.shown("UI/GameOverPanel/Continue"));
  EXPECT_EQ(text("UI/GameOverPanel/NoContinue"), "CONTINUE needs 300 coins, you have 299");
  EXPECT_TRUE(countDownComing());
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), 299 + score().currentCoins) << "saved as ever";
}

TEST_F(SecondChanceTest, NoOfferAfterAFallAStallOrInTheTutorial) {
  launch(700);
  // A fall.
  runner().player->transform().setPosition({0, -20, w.runnerAt().z});
  runner().characterController->setEnabled(false);
  ASSERT_TRUE(w.runUntil([&] { return w.state() == "onGameOver"; }, 2.0));
  runner().characterController->setEnabled(true);
  EXPECT_FALSE(chance().isOffering());
  EXPECT_EQ(text("UI/GameOverPanel/NoContinue"), "");
  EXPECT_TRUE(countDownComing());
  w.world.run(0.5);
  w.press("UI/GameOverPanel/PlayAgainButton");
  // A stall.
  w.world.run(0.5);
  runner().arxise = false;
  ASSERT_TRUE(w.runUntil([&] { return w.state() == "onGameOver"; }, 8.0));
  runner().arxise = true;
  EXPECT_FALSE(chance().isOffering());
  // A fall in the tutorial.
  w.world.run(0.5);
  Prefs::setInt("tutorial", 0);
  w.press("UI/GameOverPanel/PlayAgainButton");
  w.world.run(0.5);
  runner().player->transform().setPosition({0, -20, w.runnerAt().z});
  runner().characterController->setEnabled(false);
  ASSERT_TRUE(w.runUntil([&] { return w.state() == "onGameOver"; }, 2.0));
  runner().characterController->setEnabled(true);
  EXPECT_FALSE(chance().isOffering());
  EXPECT_EQ(Prefs::getInt("totalCoins", 0) >= 700, true) << "nothing spent";
}

TEST_F(SecondChanceTest, TheRingTheBackKeyAndMenuTurnItDownAndTheRunEndsAsBefore) {
  launch(700);
  // The ring runs out after five seconds.
  crash();
  w.world.run(4.8);
  EXPECT_TRUE(chance().isOffering());
  EXPECT_FALSE(countDownComing());
  w.world.run(0.3);
  EXPECT_FALSE(chance().isOffering());
  EXPECT_FALSE(w.shown("UI/GameOverPanel/Continue"));
  EXPECT_TRUE(countDownComing());
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), 700 + score().currentCoins);
  // The back key.
  w.world.run(0.5);
  w.press("UI/GameOverPanel/PlayAgainButton");
  w.world.run(0.5);
  crash();
  const int saved = Prefs::getInt("totalCoins", 0);
  w.back();
  EXPECT_FALSE(chance().isOffering());
  EXPECT_EQ(w.state(), "onGameOver");
  EXPECT_TRUE(countDownComing());
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), saved + score().currentCoins);
  // MENU.
  w.press("UI/GameOverPanel/PlayAgainButton");
  w.world.run(0.5);
  const int before = Prefs::getInt("totalCoins", 0);
  crash();
  const int coins = score().currentCoins;
  w.world.run(0.5);
  w.press("UI/GameOverPanel/MenuButton");
  EXPECT_EQ(w.state(), "OnOpeningScene");
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), before + coins) << "the run saved, nothing spent";
  w.world.run(6.0);
  EXPECT_EQ(w.state(), "OnOpeningScene") << "no count-down comes after";
}

TEST_F(SecondChanceTest, DuringAChaseTheVillainsLeaveAndTheNextStumbleIsSurvivable) {
  launch(700);
  runner().DoStumble(nullptr, Controller::StumbleLocation::LeftSide);
  ASSERT_TRUE(CriticalModeController::Instance()->isChasing());
  runner().DoStumble(nullptr, Controller::StumbleLocation::LeftSide);
  ASSERT_EQ(w.state(), "onGameOver");
  ASSERT_EQ(runner().runEnd, Controller::RunEnd::Caught);
  ASSERT_TRUE(chance().isOffering());
  takeIt();
  EXPECT_FALSE(CriticalModeController::Instance()->isChasing()) << "the chase is over";
  ASSERT_TRUE(w.runUntil([&] { return w.state() == "OnGameRunning"; }, 3.5));
  w.world.run(2.0);
  EXPECT_FALSE(w.shown("villians/villain1")) << "gone";
  runner().DoStumble(nullptr, Controller::StumbleLocation::LeftSide);
  EXPECT_EQ(w.state(), "OnGameRunning") << "a first stumble again";
}

TEST_F(SecondChanceTest, AMagnetEndsWithTheCrashAndTheContinuedRunCollectsByTouch) {
  launch(700);
  eng::GameObject* magnet = TrackGenerator::Instance()->placeAhead(Type::PowerupVacuum, 25.f);
  ASSERT_NE(magnet, nullptr);
  ASSERT_TRUE(w.runUntil([&] { return !magnet->activeSelf(); }, 2.0));
  PowerupController& power = *PowerupController::Instance();
  ASSERT_TRUE(power.getPowerUp(PowerUpType::Vacuum)->active);
  w.world.run(0.6);
  crash();
  takeIt();
  ASSERT_TRUE(w.runUntil([&] { return w.state() == "OnGameRunning"; }, 3.5));
  EXPECT_FALSE(power.getPowerUp(PowerUpType::Vacuum)->active);
  EXPECT_FALSE(w.shown("Player/MagnetZone"));
  EXPECT_FALSE(playing("PowerupVacuumLoop"));
  const int coins = score().currentCoins;
  eng::GameObject* coin = TrackGenerator::Instance()->placeAhead(Type::PointsSingle, 20.f);
  ASSERT_NE(coin, nullptr);
  w.world.run(1.0);
  EXPECT_LT(coin->transform().position().z, -1000.f) << "taken by touch: parked";
  EXPECT_GT(score().currentCoins, coins) << "and counted";
}

}  // namespace
