// The end-of-run count-down: its three phases step by step, the exact conversion, the tick,
// the final wait by the sound switch, and stopping it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/AudioController.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/Prefs.h"
#include "tests/scoring/ScoringFixture.h"

using scoring_fixture::Game;

namespace {

// A finished run: score 1000 and `coins` coins, over saved totals of 300 coins and 5000 points.
void finishRun(Game& g, int coins) {
  eng::Prefs::setInt("totalCoins", 300);
  eng::Prefs::setInt("totalScore", 5000);
  g.a->Reset();
  g.enterState("OnGameRunning");
  g.a->increaseScore(1000);
  g.a->increasePoints(coins);
  g.steps(1);
  g.enterState("onGameOver");
}

// Steps (0.02 s each, one count-down step per frame) until the count-down ends; at most `limit`.
int stepsUntilEnd(Game& g, int limit) {
  int n = 0;
  while (g.a->scoring.running() && n < limit) {
    g.steps(1);
    ++n;
  }
  return n;
}

TEST(CountDown, CoinsTurnIntoScoreThenTheScoreRunsIntoTheTotalIn243Steps) {
  struct Case {
    int coins;
    const char* halfWayCoins;  // the collected-coins label after 30 of 60 steps
  };
  for (const Case& c : {Case{63, "32"}, Case{0, "0"}}) {
    SCOPED_TRACE(c.coins);
    Game g;
    eng::Prefs::setInt("audio", 1);
    finishRun(g, c.coins);
    g.a->startCountDownScore();
    EXPECT_EQ(g.a->pointsCounter, 1) << "the first step runs at once";
    g.steps(30);
    // floor(63 * 30 / 60) = 31 coins converted so far.
    EXPECT_EQ(g.text("runCoins"), c.halfWayCoins);
    const int half = c.coins * 30 / 60;
    EXPECT_EQ(g.a->currentScore, 1000 + 2 * half);
    EXPECT_EQ(g.a->totalCoins, 300 + half);
    g.steps(30);
    EXPECT_EQ(g.a->pointsCounter, 61);
    EXPECT_EQ(g.text("runCoins"), "0");
    EXPECT_EQ(g.a->totalCoins, 300 + c.coins) << "exactly every coin";
    EXPECT_EQ(g.text("totalCoins"), std::to_string(300 + c.coins));
    const int final = 1000 + 2 * c.coins;
    EXPECT_EQ(g.a->currentScore, final);
    EXPECT_EQ(g.a->scoresCounter, 0);

    g.steps(101);  // the pause
    EXPECT_EQ(g.a->scoreWaitCounter, 101);
    EXPECT_EQ(g.a->scoresCounter, 0);
    EXPECT_EQ(g.text("runScore"), "1000") << "the coin phase leaves the run's score label alone";
    g.steps(1);
    EXPECT_EQ(g.a->scoresCounter, 1);
    EXPECT_EQ(g.text("runScore"), std::to_string(final)) << "now with the coin bonus";

    // Without a score music the task ends right after the score count-down (81 steps).
    g.steps(80);
    EXPECT_TRUE(g.a->scoring.running());
    EXPECT_EQ(g.a->scoresCounter, 81);
    g.steps(1);
    EXPECT_FALSE(g.a->scoring.running());
    EXPECT_EQ(g.text("runScore"), "0");
    EXPECT_EQ(g.a->totalScore, 5000 + final);
    EXPECT_EQ(g.text("totalScore"), std::to_string(5000 + final));
    EXPECT_EQ(g.a->scoreWaitCounter, 0);
  }
}

TEST(CountDown, WithSoundOffTheFinalWaitIs500Steps) {
  Game g;
  eng::Prefs::setInt("audio", 0);
  finishRun(g, 10);
  g.a->startCountDownScore();
  EXPECT_EQ(stepsUntilEnd(g, 2000), 743) << "61 + 101 + 81 + 500 waits";
  EXPECT_EQ(g.a->scoreWaitCounter, 500);
}

TEST(CountDown, WithSoundOnTheFinalWaitLastsWhileTheScoreMusicPlays) {
  Game g("", scoring_fixture::kBank);
  eng::Prefs::setInt("audio", 1);
  finishRun(g, 10);
  AudioController::Instance()->playSound("MusicScore", false);
  eng::AudioSource* music =
      AudioController::Instance()->getAudoClip("MusicScore")->audioSource.get();
  g.a->startCountDownScore();
  g.steps(243);
  ASSERT_TRUE(music->isPlaying()) << "the clip outlasts the count-down";
  EXPECT_TRUE(g.a->scoring.running());
  int n = 0;
  while (music->isPlaying() && n < 3000) {
    g.steps(1);
    ++n;
  }
  ASSERT_FALSE(music->isPlaying());
  EXPECT_LE(stepsUntilEnd(g, 5), 1) << "ends at the first step that finds the music over";
  EXPECT_FALSE(g.a->scoring.running());

  // The same bank with the music not playing: no wait at all.
  finishRun(g, 10);
  g.a->startCountDownScore();
  EXPECT_EQ(stepsUntilEnd(g, 2000), 243);
}

TEST(CountDown, TheTickSoundsEveryFourthStepWithARisingPitchAcrossBothPhases) {
  Game g("", scoring_fixture::kBank);
  eng::Prefs::setInt("audio", 1);
  finishRun(g, 63);
  std::vector<eng::AudioSource*> powerups;
  g.world.find("Sound/powerups")->getComponents(powerups);
  eng::AudioSource* tick = powerups.at(0);
  std::vector<float> heard;
  auto listen = [&] {
    if (heard.empty() ? tick->pitch != 1.f : tick->pitch != heard.back())
      heard.push_back(tick->pitch);
  };
  g.a->startCountDownScore();
  listen();
  while (g.a->scoring.running()) {
    g.steps(1);
    listen();
  }
  std::vector<float> expected;
  for (int c = 3; c <= 60; c += 4) expected.push_back(0.3f / 60 * c + 1);
  // The step counter carries over: the score phase's first tick is at its third step.
  for (int c = 2; c <= 80; c += 4) expected.push_back(0.3f / 80 * c + 1);
  ASSERT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], expected[i], 1e-5f) << i;
}

TEST(CountDown, MusicOneStopsItAtTheNextStepAndCancelStopsItAtOnce) {
  Game g;
  eng::Prefs::setInt("audio", 0);
  finishRun(g, 63);
  g.a->startCountDownScore();
  g.steps(20);
  g.a->musicone();
  const int converted = g.a->totalCoins;
  g.steps(1);
  EXPECT_FALSE(g.a->scoring.running());
  EXPECT_EQ(g.a->pointsCounter, 21);
  EXPECT_EQ(g.a->totalCoins, converted);
  EXPECT_EQ(g.a->music, 1);
  g.world.run(4.1);
  EXPECT_EQ(g.a->music, 0) << "back to 0 four seconds later";

  g.a->startCountDownScore();
  g.steps(5);
  g.a->cancelCountScore();
  const int at = g.a->pointsCounter;
  g.steps(5);
  EXPECT_FALSE(g.a->scoring.running());
  EXPECT_EQ(g.a->pointsCounter, at);
  g.a->cancelCountScore();  // nothing running: harmless
}

}  // namespace
