// The pause screen on the real main scene: RESUME counts 3, 2, 1 in real seconds with nothing
// moving, the back key during the count brings the pause screen back; RESTART and MENU end
// the run as a game over would (its coins and score saved, its place on the board, the menu's
// last-run line); a panel opened there closes with the back key first; the game-over panel
// says NEW BEST with the margin.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioController.h"
#include "best_runs/BestRuns.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "run_record/RunRecorder.h"
#include "scoring/Achievements.h"
#include "tests/support/MainSceneWorld.h"

namespace {

using eng::Prefs;
using extras_test::MainSceneWorld;

struct PauseFlow : ::testing::Test {
  MainSceneWorld w{"extras_pause"};
  void SetUp() override {
    ASSERT_TRUE(w.launch());
    w.startRun();
    w.world.run(2.0);
    w.back();
    ASSERT_EQ(w.state(), "onPauseGame");
  }
  std::string count() {
    return w.world.find("UI/HUD/ResumeCount")->getComponent<eng::Text>()->text;
  }
  bool playing(const char* sound) {
    AudioItem* item = AudioController::Instance()->getAudoClip(sound);
    return item && item->audioSource->isPlaying();
  }
};

TEST_F(PauseFlow, ResumeCountsThreeRealSecondsWithNothingMoving) {
  const glm::vec3 at = w.runnerAt();
  const int score = Achievements::Instance()->currentScore;
  // The count keeps to real seconds even when game time runs slow: 60 frames of 1/60 s are
  // one second of it.
  eng::Time::setTimeScale(0.5f);
  w.press("UI/PausePanel/ResumeButton");
  const double started = w.world.engine().timeState().unscaledTime - 1.0 / 60;  // the press's frame
  EXPECT_FALSE(w.shown("UI/PausePanel"));
  EXPECT_EQ(count(), "3");
  EXPECT_EQ(w.state(), "onPauseGame") << "still paused while it counts";
  w.world.step(60);
  EXPECT_EQ(count(), "2");
  w.world.step(60);
  EXPECT_EQ(count(), "1");
  EXPECT_EQ(w.runnerAt(), at);
  EXPECT_EQ(Achievements::Instance()->currentScore, score);
  ASSERT_TRUE(w.runUntil([&] { return w.state() == "OnGameRunning"; }, 1.1));
  EXPECT_NEAR(w.world.engine().timeState().unscaledTime - started, 3.0, 1.5 / 60);
  EXPECT_EQ(count(), "");
  eng::Time::setTimeScale(1.f);
  w.world.run(0.5);
  EXPECT_GT(w.runnerAt().z, at.z + 10.f) << "running again";
}

TEST_F(PauseFlow, TheBackKeyDuringTheCountBringsThePauseScreenBack) {
  w.back();  // the back key resumes through the count too
  EXPECT_EQ(count(), "3");
  EXPECT_FALSE(w.shown("UI/PausePanel"));
  w.back();
  EXPECT_TRUE(w.shown("UI/PausePanel"));
  EXPECT_EQ(count(), "");
  w.world.run(4.0);
  EXPECT_EQ(w.state(), "onPauseGame") << "the count was called off";
  // The HUD's pause button during a count calls it off too.
  w.press("UI/PausePanel/ResumeButton");
  w.world.run(1.0);
  w.press("UI/HUD/PauseButton");
  EXPECT_TRUE(w.shown("UI/PausePanel"));
  w.world.run(3.0);
  EXPECT_EQ(w.state(), "onPauseGame");
  EXPECT_EQ(count(), "");
}

TEST_F(PauseFlow, RestartSavesTheRunAndStartsAFreshOne) {
  Achievements& a = *Achievements::Instance();
  a.increasePoints(7);
  const int score = a.currentScore, coins = a.currentCoins, total = Prefs::getInt("totalScore", 0);
  const int balance = Prefs::getInt("totalCoins", 0);
  w.press("UI/PausePanel/RestartButton");
  EXPECT_EQ(w.state(), "OnGameRunning");
  EXPECT_NEAR(w.runnerAt().z, 0.f, 2.f) << "a fresh run from the start";
  EXPECT_EQ(a.currentScore, 0);
  const int final = score + a.bonusCoins * coins;
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), balance + coins) << "the coins of the run left count";
  EXPECT_EQ(Prefs::getInt("totalScore", 0), total + final);
  EXPECT_EQ(Prefs::getInt("bestRun0Score", -1), final);
  EXPECT_FALSE(playing("MusicPause"));
  EXPECT_TRUE(playing("MusicGameLoop"));
  w.world.run(1.0);
  EXPECT_GT(w.runnerAt().z, 20.f);
}

TEST_F(PauseFlow, MenuSavesTheRunAndTheMenuKeepsItsScoreAndCoins) {
  Achievements::Instance()->increasePoints(3);
  const int coins = Achievements::Instance()->currentCoins;
  w.press("UI/PausePanel/MenuButton");
  EXPECT_EQ(w.state(), "OnOpeningScene");
  EXPECT_TRUE(w.shown("UI/Menu"));
  EXPECT_FALSE(w.shown("UI/PausePanel"));
  const std::string line = w.world.find("UI/Menu/LastRun")->getComponent<eng::Text>()->text;
  EXPECT_NE(line.find(std::to_string(RunRecorder::Instance()->lastScore())), std::string::npos)
      << line;
  EXPECT_NE(line.find(">" + std::to_string(coins) + "<"), std::string::npos) << line;
  EXPECT_EQ(Prefs::getInt("lastRunCoins", -1), coins);
  EXPECT_TRUE(playing("MusicStart"));
  EXPECT_FALSE(playing("MusicPause"));
}

TEST_F(PauseFlow, APanelOpenedOnThePauseScreenClosesWithTheBackKeyFirst) {
  w.press("UI/PausePanel/SettingsButton");
  ASSERT_TRUE(w.shown("UI/SettingsPanel"));
  w.back();
  EXPECT_FALSE(w.shown("UI/SettingsPanel"));
  EXPECT_TRUE(w.shown("UI/PausePanel")) << "the run is still paused";
  w.press("UI/PausePanel/MissionsButton");
  EXPECT_TRUE(w.shown("UI/MissionsPanel"));
  w.press("UI/MissionsPanel/CloseButton");
  EXPECT_FALSE(w.shown("UI/MissionsPanel"));
}

TEST(NewBest, TheGameOverPanelSaysItWithTheMarginWhenTheRunBeatsTheBest) {
  struct Case {
    int best;
    bool shown;
  };
  for (const Case c : {Case{10, true}, Case{100000, false}}) {
    SCOPED_TRACE(c.best);
    MainSceneWorld w("extras_new_best");
    ASSERT_TRUE(w.launch({{"highscore", c.best}}));
    w.startRun();
    ASSERT_TRUE(w.runUntil([&] { return w.state() == "onGameOver"; }, 60.0));
    w.back();  // no second chance: the run ends
    EXPECT_EQ(w.shown("UI/GameOverPanel/NewBest"), c.shown);
    if (!c.shown) continue;
    const std::string text =
        w.world.find("UI/GameOverPanel/NewBest/Text")->getComponent<eng::Text>()->text;
    EXPECT_EQ(text, "NEW BEST  +" + std::to_string(RunRecorder::Instance()->lastScore() - c.best));
  }
}

}  // namespace
