// The score keeper during a run and at its end: distance points, the lock, the high-score
// announcement, the saved totals and the high-score rule, and the reset that reloads them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenPosition.h"
#include "tests/scoring/ScoringFixture.h"

using scoring_fixture::Game;

namespace {

// Records every saved-value write in order while it lives.
struct WriteLog {
  // Key and value of each write, oldest first, so a comparison checks the order too.
  std::vector<std::pair<std::string, int>> writes;
  WriteLog() {
    // The observer holds this object's address, so the log must stay where it was built. The key
    // is copied into a string and does not rely on the view lasting.
    eng::Prefs::setWriteObserver([this](std::string_view k, int v) { writes.emplace_back(k, v); });
  }
  // Removing the observer here keeps later writes from reaching a destroyed log.
  ~WriteLog() { eng::Prefs::setWriteObserver({}); }
};

// A point needs more than 0.05 s of gathered time when a step begins. With 0.02 s steps this
// happens on every fourth one, so 40 steps give 10 points.
TEST(AchievementsRun, DistancePointsEveryFourthStepWhileRunningAndOnlyInTheRunningState) {
  Game g;
  g.runner->playerIsRunning = true;
  g.steps(40);
  EXPECT_EQ(g.a->currentScore, 0) << "no state has run: not in play";

  g.enterState("OnGameRunning");
  // Cleared so that the count starts from a known time, whatever gathered before.
  g.a->hudTimeEplased = 0.f;
  // 0.02 s steps: the time reaches 0.06 > 0.05 after three steps, the fourth scores.
  g.steps(3);
  EXPECT_EQ(g.a->currentScore, 0);
  g.steps(1);
  EXPECT_EQ(g.a->currentScore, 1);
  g.steps(36);
  EXPECT_EQ(g.a->currentScore, 10);

  // Standing still gathers time, so the first running step scores at once.
  g.runner->playerIsRunning = false;
  // Fifty steps of 0.02 s gather one second. That second pays a single point, and the timer then
  // returns to 0 without carrying a remainder over.
  g.steps(50);
  EXPECT_EQ(g.a->currentScore, 10);
  EXPECT_NEAR(g.a->hudTimeEplased, 1.0f, 1e-4f);
  g.runner->playerIsRunning = true;
  g.steps(1);
  EXPECT_EQ(g.a->currentScore, 11);
  EXPECT_EQ(g.a->hudTimeEplased, 0.f);

  g.enterState("onGameOver");
  // Forty steps in the running state would have added about 10 points.
  g.steps(40);
  EXPECT_EQ(g.a->currentScore, 11) << "the HUD update stops with the run";
}

TEST(AchievementsRun, TheLockStopsPointsCoinsAndTheAnnouncementButNotTheLabels) {
  Game g;
  eng::Prefs::setInt("highscore", 1000);
  // Reset loads the saved high score into the keeper, so it has to follow the write above.
  g.a->Reset();
  g.enterState("OnGameRunning");
  g.runner->playerIsRunning = true;
  g.a->scoresLock = true;
  g.a->increaseScore(600);
  g.a->increasePoints(5);
  g.a->currentCoins += 500;  // the word and fruit bonus writes the field past the lock
  g.steps(20);
  EXPECT_EQ(g.a->currentScore, 0);
  EXPECT_EQ(g.a->currentCoins, 500);
  EXPECT_EQ(g.text("hudCoins"), "500") << "labels are written whatever the lock";
  g.a->currentScore = 1200;  // past the announcement and the high score, but frozen
  g.steps(1);
  EXPECT_FALSE(g.a->highScoreOpenPanelTrig);
  EXPECT_FALSE(g.a->highScoreRecordedPanelTrig);
  EXPECT_FALSE(g.world.find("Alert")->activeSelf());

  g.a->scoresLock = false;
  // The score continues from the value set by hand, 1200 + 3, and the coins from the 500 added
  // past the lock.
  g.a->increaseScore(3);
  g.a->increasePoints(2);
  EXPECT_EQ(g.a->currentScore, 1203);
  EXPECT_EQ(g.a->currentCoins, 502);
}

TEST(AchievementsRun, StartingAnyGameStateClearsTheLock) {
  // Authored locked: the states' start runs in the first frame and unlocks it.
  Game g(R"("scoresLock": true,)");
  EXPECT_FALSE(g.a->scoresLock);
  g.a->scoresLock = true;
  // A state created in the middle of play gets its start in the next step, and that alone must
  // clear the lock again.
  g.world.engine().createObject("LateState")->addComponent<GameState>();
  g.world.step();
  EXPECT_FALSE(g.a->scoresLock);
}

// The panel opens when the score is above the high score minus 450, here above 550, and counts as
// beaten only when the score is above 1000. Both comparisons are strict, so 550 and 1000
// themselves change nothing.
TEST(AchievementsRun, TheAnnouncementOpensWithin450PointsCountsDownAndClosesOnceBeaten) {
  Game g("", scoring_fixture::kBank);
  eng::Prefs::setInt("audio", 1);
  eng::Prefs::setInt("highscore", 1000);
  g.a->Reset();
  g.enterState("OnGameRunning");
  eng::GameObject* alert = g.world.find("Alert");
  auto* tween = alert->getComponent<eng::TweenPosition>();
  std::vector<eng::AudioSource*> powerups;
  g.world.find("Sound/powerups")->getComponents(powerups);
  // The object carries several audio sources, and their order in the scene decides which is which;
  // the second one is the fanfare.
  eng::AudioSource* fanfare = powerups.at(1);

  g.a->currentScore = 550;  // exactly 450 short: not yet
  g.steps(1);
  EXPECT_FALSE(alert->activeSelf());
  // The label shows the distance left, 1000 - 551 = 449.
  g.a->currentScore = 551;
  g.steps(1);
  EXPECT_TRUE(alert->activeSelf());
  EXPECT_TRUE(tween->enabled() && tween->playingForward());
  EXPECT_EQ(g.text("missing"), "449");
  g.a->currentScore = 999;
  g.steps(1);
  EXPECT_EQ(g.text("missing"), "1");
  // Level with the high score there is nothing left to count, yet it is not beaten either.
  g.a->currentScore = 1000;
  g.steps(1);
  EXPECT_EQ(g.text("missing"), "1") << "a zero difference leaves the last count";
  EXPECT_FALSE(g.a->highScoreRecordedPanelTrig);
  EXPECT_FALSE(fanfare->isPlaying());

  g.a->currentScore = 1001;
  g.steps(1);
  EXPECT_TRUE(g.a->highScoreRecordedPanelTrig);
  EXPECT_EQ(g.text("missing"), "0");
  EXPECT_FALSE(tween->playingForward()) << "slides back out";
  EXPECT_TRUE(fanfare->isPlaying());
  EXPECT_EQ(g.text("hudScore"), "1001");
  EXPECT_EQ(g.text("runScore"), "1001");
}

TEST(AchievementsRun, WithNoSavedHighScoreTheFirstPointBeatsIt) {
  Game g;
  // Zero stands for no saved high score. The threshold becomes -450, so a score of 0 opens the
  // panel but does not beat 0.
  eng::Prefs::setInt("highscore", 0);
  g.a->Reset();
  g.enterState("OnGameRunning");
  g.steps(1);
  EXPECT_TRUE(g.a->highScoreOpenPanelTrig) << "0 > 0 - 450: open at once";
  EXPECT_FALSE(g.a->highScoreRecordedPanelTrig);
  g.a->increaseScore(1);
  g.steps(1);
  EXPECT_TRUE(g.a->highScoreRecordedPanelTrig);
}

// One end of a run and the exact writes it must cause. A third write is present only when the high
// score is beaten.
struct SaveCase {
  const char* what;
  int savedHigh;
  std::vector<std::pair<std::string, int>> writes;
  int totalScore = 5000, totalCoins = 300;
  int runCoins = 40;  // bonusCoins (2) each at the end
};

TEST(AchievementsEnd, SaveScoresWritesTheTotalsInOrderAndTheHighScoreOnlyWhenBeaten) {
  constexpr int kMax = 2147483647;
  const SaveCase cases[] = {
      {"beaten", 500, {{"totalCoins", 340}, {"totalScore", 6080}, {"highscore", 1080}}},
      // The run's score is the one it ends with: its coins count towards beating the best
      // (1000 < 1050 < 1080), and a tie does not beat it.
      {"beaten by the coins",
       1050,
       {{"totalCoins", 340}, {"totalScore", 6080}, {"highscore", 1080}}},
      {"not beaten", 1080, {{"totalCoins", 340}, {"totalScore", 6080}}},
      // Sums of saved values stop at the largest integer instead of wrapping round.
      {"totals at the top",
       500,
       {{"totalCoins", kMax}, {"totalScore", kMax}, {"highscore", 1080}},
       kMax,
       kMax},
      {"a run's coin bonus past the top",
       500,
       {{"totalCoins", 2000000300}, {"totalScore", kMax}, {"highscore", kMax}},
       5000,
       300,
       2000000000},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    eng::Prefs::setInt("totalScore", c.totalScore);
    eng::Prefs::setInt("totalCoins", c.totalCoins);
    eng::Prefs::setInt("highscore", c.savedHigh);
    g.a->Reset();
    g.enterState("OnGameRunning");
    g.a->increaseScore(1000);
    g.a->increasePoints(40);
    g.steps(1);
    g.a->currentCoins = c.runCoins;
    g.enterState("onGameOver");
    WriteLog log;
    g.a->saveScores();
    EXPECT_EQ(log.writes, c.writes);
    EXPECT_EQ(eng::Prefs::getInt("highscore", 0),
              c.writes.size() == 3 ? c.writes[2].second : c.savedHigh);
    EXPECT_EQ(g.a->totalScore, c.totalScore) << "the fields wait for the next reset";
    EXPECT_EQ(g.a->currentScore, 1000);
  }
}

TEST(AchievementsEnd, IsHighScoreRecordedUsesTheMinimumOnlyWhileNoHighScoreIsSaved) {
  struct Case {
    int savedHigh, minimum, score;
    bool expected;
  };
  const Case cases[] = {
      {0, 0, 1, true},     {0, 0, 0, false},      {-5, 0, 1, true},     {0, 300, 300, false},
      {0, 300, 301, true}, {100, 300, 101, true}, {100, 0, 100, false}, {100, 0, 101, true},
  };
  Game g;
  for (const Case& c : cases) {
    SCOPED_TRACE("saved " + std::to_string(c.savedHigh) + ", minimum " + std::to_string(c.minimum) +
                 ", score " + std::to_string(c.score));
    eng::Prefs::setInt("highscore", c.savedHigh);
    g.a->minimumHighScore = c.minimum;
    g.a->highScore = 999999;  // the saved value decides, not the loaded field
    g.a->currentScore = c.score;
    g.a->currentCoins = 0;
    EXPECT_EQ(g.a->isHighScoreRecorded(), c.expected);
    // The coins count in, two points each, as at the end of the run.
    g.a->currentScore = c.score - 2;
    g.a->currentCoins = 1;
    EXPECT_EQ(g.a->isHighScoreRecorded(), c.expected) << "one coin for two points";
  }
}

TEST(AchievementsEnd, ResetReloadsTheSavedValuesAndWritesTheMenuAndPanelLabels) {
  Game g;
  g.enterState("OnGameRunning");
  g.a->increaseScore(77);
  g.a->increasePoints(9);
  g.steps(1);
  // Written behind the keeper's back, so its fields can only match after Reset has read them
  // again.
  eng::Prefs::setInt("totalCoins", 340);
  eng::Prefs::setInt("totalScore", 6080);
  eng::Prefs::setInt("highscore", 1080);
  g.a->Reset();
  EXPECT_EQ(g.a->currentScore, 0);
  EXPECT_EQ(g.a->currentCoins, 0);
  EXPECT_EQ(g.a->totalCoins, 340);
  EXPECT_EQ(g.a->totalScore, 6080);
  EXPECT_EQ(g.a->highScore, 1080);
  EXPECT_FALSE(g.a->highScoreOpenPanelTrig);
  EXPECT_FALSE(g.a->highScoreRecordedPanelTrig);
  // No step has run since Reset, so the labels must have been written by Reset itself.
  EXPECT_EQ(g.text("menuCoins"), "340");
  EXPECT_EQ(g.text("menuScore"), "6080");
  EXPECT_EQ(g.text("menuHigh"), "1080");
  EXPECT_EQ(g.text("totalCoins"), "340");
  EXPECT_EQ(g.text("totalScore"), "6080");

  // The game reset reaches it through the coordinator.
  g.a->increaseScore(5);
  GameGlobals::Instance()->ResetGame();
  EXPECT_EQ(g.a->currentScore, 0);
}

TEST(AchievementsEnd, ResetOfTheTotalsKeepsTheHighScoreAndTheSceneLabels) {
  Game g;
  eng::Prefs::setInt("totalCoins", 340);
  eng::Prefs::setInt("totalScore", 6080);
  eng::Prefs::setInt("highscore", 1080);
  g.a->resetScoresAndAchievements();
  // The fallback of -1 tells a stored 0 from a key that was removed.
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 0);
  EXPECT_EQ(eng::Prefs::getInt("totalScore", -1), 0);
  EXPECT_EQ(eng::Prefs::getInt("highscore", -1), 1080);

  g.a->currentScore = 321;
  g.a->setHighScoreLabel();
  g.a->updateHighScorePanelScore();
  EXPECT_EQ(g.text("hudText"), "321");
  EXPECT_EQ(g.text("highPanel"), "1080");
}

// The keeper stands alone in this scene, without labels. Each label writer and the whole
// count-down must still run to the end.
TEST(AchievementsEnd, MissingLabelsAreNamedOnceAndSkipped) {
  testing_support::TestWorld world{"scoring-bare"};
  world.loadSceneText(R"({"scene": "T", "objects": [
    {"name": "Game", "components": [{"type": "Achievements"}]}]})");
  world.step();
  EXPECT_TRUE(
      world.log().contains("no Text label set for lblMainMenuTotalCoins, lblMainMenuTotalScore"));
  Achievements* a = Achievements::Instance();
  a->hudUpdate(0.02f);
  a->setHighScoreLabel();
  a->updateHighScorePanelScore();
  a->startCountDownScore();
  // The count-down needs about 243 * 2 / 60 = 8.1 s, so ten seconds leave a margin.
  world.run(10.0);  // 243 steps of 0.02 s at two frames each
  EXPECT_FALSE(a->scoring.running());
}

}  // namespace
