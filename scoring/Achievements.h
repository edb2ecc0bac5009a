// Achievements is the score keeper: score, coins, the saved totals and the high score.
#pragma once
// The score keeper: the run's score and coins, the saved totals and the high score, their
// labels on the main menu, the HUD and the score panel, and the end-of-run count-down that
// turns the run's coins into score and adds both to the totals.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Text;
class TweenPosition;
}  // namespace eng
class gascr;

class Achievements : public eng::Component {
 public:
  // The current score keeper (null once its object is gone).
  static Achievements* Instance() { return instance.get(); }

  int currentCoins = 0;
  int currentScore = 0;
  int totalCoins = 0;
  int totalScore = 0;
  int highScore = 0;
  int minimumHighScore = 0;

  eng::Ref<eng::Text> lblMainMenuTotalCoins;
  eng::Ref<eng::Text> lblMainMenuTotalScore;
  eng::Ref<eng::Text> lblMainMenuHighScore;
  eng::Ref<eng::Text> lblHudCoins;
  eng::Ref<eng::Text> lblHudScore;
  eng::Ref<eng::Text> lblScorePanelCollectedCoins;
  eng::Ref<eng::Text> lblScorePanelCollectedScore;
  eng::Ref<eng::Text> lblScorePanelTotalCoins;
  eng::Ref<eng::Text> lblScorePanelTotalScore;
  eng::Ref<eng::Text> lblHudHighScoreCountert;
  eng::Ref<eng::Text> lblHighScorePanelScore;

  // While set, no points and no coins are counted and the high-score announcement is frozen.
  bool scoresLock = false;
  int bonusCoins = 2;
  int pointsCounterDuration = 60;
  int scoreCounterDuration = 80;
  int pointsCounter = 0;
  int scoresCounter = 0;
  int scoreWaitCounter = 0;
  int storedScore = 0;
  int storedtotalCoins = 0;
  int storedTotalScore = 0;
  eng::RoutineHandle scoring;
  // 1 for the 4 s after musicone; a running count-down stops while it is 1.
  int music = 0;

  eng::Ref<eng::GameObject> highScoreHudPanel;
  eng::Ref<eng::Text> highScoreHudText;
  eng::Ref<eng::TweenPosition> highScoreHudTween;
  float hudTimeEplased = 0.f;
  float hudScoreUpdateDelay = 0.05f;
  bool highScoreOpenPanelTrig = false;
  bool highScoreRecordedPanelTrig = false;
  // The interstitial advert component.
  eng::Ref<gascr> gascrr;

  void awake() override;
  void start() override;
  void onDestroy() override;
  void fixedUpdate() override;

  // Starts a run's counting: run counters to 0, saved totals and high score reloaded.
  void Reset();
  // Adds points to the run's score unless the scores are locked.
  void increaseScore(int score);
  // Adds coins to the run unless the scores are locked.
  void increasePoints(int point);
  // Coins paid straight into the balance (a mission's reward): saved at once, added to the
  // balance the run is saved on top of, and shown wherever the balance is.
  void payIntoBalance(int coins);
  // Writes the run into the saved coin balance, total score and (when beaten) high score.
  void saveScores();
  // Starts the end-of-run count-down.
  void startCountDownScore();
  // Stops a running count-down.
  void cancelCountScore();
  // Ends the count-down at once (a tap on the tally, PLAY AGAIN): every coin converted and the
  // score added to the total, as its last step leaves them; what follows the count (the wait
  // for the score tune, then the menu) goes on. A count not yet begun is begun and finished.
  void finishCountDownScore();
  // Whether this run's count-down has begun (it may have finished since).
  bool isCountDownStarted() const { return countStarted_; }
  // Stops the count-down for 4 s (music back to 0 then).
  void musicone();
  // Lets a count-down run again.
  void musiczero() { music = 0; }
  // Asks for an interstitial advert between runs.
  void coundDownScore();
  // Writes the run's score into the announcement's label.
  void setHighScoreLabel();
  // Writes the saved high score into the high-score panel.
  void updateHighScorePanelScore();
  // Zeroes the saved coin balance and total score (the high score stays).
  void resetScoresAndAchievements();
  // Whether the run's score beats the saved high score (or the minimum while none is saved).
  // The run's score is the one it ends with, its coins counted in (finalScore): the score of
  // the tally, the last run, the best runs and the best alike.
  bool isHighScoreRecorded() const;
  // The score the run ends with: its points and bonusCoins for every coin (while the count-down
  // turns the coins into points, the points it started from).
  int finalScore() const;

  // One physics step of the in-run HUD: distance points, the announcement, the labels.
  void hudUpdate(float stepSeconds);

  static void describe(eng::TypeBuilder<Achievements>& b);

 private:
  static inline eng::Ref<Achievements> instance;
  static inline eng::PerEngine instanceKept_{instance};
  // This run's count-down has begun / has counted everything (it waits for the tune now).
  bool countStarted_ = false;
  bool countDone_ = false;
  eng::Routine countDown();
  // Plays the count-down tick every fourth step, its pitch rising with the step.
  void tick(int& p, int counter, int duration);
  void reportMissingLabels() const;
};
