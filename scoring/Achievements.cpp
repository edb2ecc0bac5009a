// Achievements is the score keeper: score, coins, the saved totals and the high score.
#include "scoring/Achievements.h"

#include <string>
#include <vector>

#include "adverts/gascr.h"
#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"

using eng::Prefs;

namespace {

// A label that is not set is passed over, so callers can write to each one unchecked.
void write(const eng::Ref<eng::Text>& label, int value) {
  if (eng::Text* t = label.get()) t->setText(std::to_string(value));
}

}  // namespace

void Achievements::awake() {
  instance = this;
  reportMissingLabels();
}

// Reset waits for start so that the first-start values written by the coordinator are read.
void Achievements::start() { Reset(); }

void Achievements::onDestroy() {
  // Clears the reference only while it still points here; a newer score keeper may have taken it
  // over in its own awake, and must stay reachable.
  if (instance.get() == this) instance.reset();
}

// Gathers the names of all unset labels first, so that a scene with several gaps logs one warning
// rather than one for each.
void Achievements::reportMissingLabels() const {
  const std::pair<const eng::Ref<eng::Text>*, const char*> required[] = {
      {&lblMainMenuTotalCoins, "lblMainMenuTotalCoins"},
      {&lblMainMenuTotalScore, "lblMainMenuTotalScore"},
      {&lblMainMenuHighScore, "lblMainMenuHighScore"},
      {&lblHudCoins, "lblHudCoins"},
      {&lblHudScore, "lblHudScore"},
      {&lblScorePanelCollectedCoins, "lblScorePanelCollectedCoins"},
      {&lblScorePanelCollectedScore, "lblScorePanelCollectedScore"},
      {&lblScorePanelTotalCoins, "lblScorePanelTotalCoins"},
      {&lblScorePanelTotalScore, "lblScorePanelTotalScore"},
      {&lblHudHighScoreCountert, "lblHudHighScoreCountert"}};
  std::string missing;
  for (const auto& [label, name] : required)
    if (!label->get()) missing += (missing.empty() ? "" : ", ") + std::string(name);
  if (!missing.empty())
    eng::Log::warn("Achievements on \"" + gameObject()->name() + "\": no Text label set for " +
                   missing + "; those values are not shown");
}

void Achievements::Reset() {
  currentCoins = 0;
  currentScore = 0;
  // Each run's score clock starts afresh: what the last run left over would score its first
  // point early (and a replayed run from a fresh start one point less).
  hudTimeEplased = 0.f;
  // saveScores changes the saved values and not these fields, so this is where the fields and the
  // menu labels catch up with the last run.
  totalCoins = Prefs::getInt("totalCoins", 0);
  totalScore = Prefs::getInt("totalScore", 0);
  highScore = Prefs::getInt("highscore", 0);
  write(lblMainMenuTotalCoins, totalCoins);
  write(lblMainMenuTotalScore, totalScore);
  write(lblMainMenuHighScore, highScore);
  write(lblScorePanelTotalCoins, totalCoins);
  write(lblScorePanelTotalScore, totalScore);
  highScoreOpenPanelTrig = false;
  highScoreRecordedPanelTrig = false;
  // With countStarted_ cleared, finalScore goes back to reading currentScore instead of the
  // storedScore of the last count-down.
  countStarted_ = countDone_ = false;
}

// Points that arrive while the lock is set are dropped, not kept for later.
void Achievements::increaseScore(int score) {
  if (!scoresLock) currentScore = Prefs::add(currentScore, score);
}

void Achievements::increasePoints(int point) {
  if (!scoresLock) currentCoins = Prefs::add(currentCoins, point);
}

void Achievements::fixedUpdate() {
  GameGlobals* g = GameGlobals::Instance();
  if (g && g->isInGamePlay()) hudUpdate(eng::Time::deltaTime());
}

// Works in three stages: the distance point, the high-score announcement, then the labels. The
// announcement has two latches, one for the banner's opening and one for the record being passed,
// and Reset clears both, so each happens once a run.
void Achievements::hudUpdate(float stepSeconds) {
  Controller* runner = Controller::Instance();
  // The step that scores adds no time. With a delay of 0.05 and steps of 0.02 s, the timer reads
  // 0.02, 0.04 and 0.06 after three steps and the fourth scores, so a point comes every 0.08 s.
  if (runner && runner->playerIsRunning && hudTimeEplased > hudScoreUpdateDelay) {
    hudTimeEplased = 0.f;
    increaseScore(1);
  } else {
    // Time also gathers while the runner stands, so its first running step scores at once.
    hudTimeEplased += stepSeconds;
  }
  if (!scoresLock) {
    // Measured with the coins counted in, as the run's score will be at its end; wider than int,
    // since a saved high score may be anything down to -2147483648.
    const int score = finalScore();
    const long long toBeat = static_cast<long long>(highScore) - score;
    // With a high score of 1000, 500 points and 26 coins at a bonus of 2 make 552, which leaves
    // 448 and opens the banner. A high score below 450 meets this from the first step.
    if (toBeat < 450) {
      // The tutorial's last board ("ready to play") holds the banner's band as the run begins
      // to score: the banner comes once it has gone.
      const GameGlobals* g = GameGlobals::Instance();
      // The latch is set only when the banner really opens, so while the tutorial board is up the
      // test is repeated at each step.
      if (!highScoreOpenPanelTrig && !(g && g->tutorialBoardShown())) {
        highScoreOpenPanelTrig = true;
        if (eng::GameObject* panel = highScoreHudPanel.get()) panel->setActive(true);
        if (eng::TweenPosition* tween = highScoreHudTween.get()) tween->PlayForward();
      }
      if (toBeat > 0) write(lblHudHighScoreCountert, Prefs::saturate(toBeat));
    }
    // Equalling the high score is not enough. The comparison uses the value loaded by Reset, and
    // the latch is read again by saveScores, which then takes the run as the best.
    if (!highScoreRecordedPanelTrig && score > highScore) {
      highScoreRecordedPanelTrig = true;
      if (AudioController* audio = AudioController::Instance())
        audio->playSound("PowerupLetterComplete", false);
      if (eng::Text* t = lblHudHighScoreCountert.get()) t->setText("0");
      if (eng::TweenPosition* tween = highScoreHudTween.get()) tween->PlayReverse();
    }
  }
  // Written outside the lock test and at each step, so the labels also follow the zeros that Reset
  // leaves without writing them itself.
  write(lblHudCoins, currentCoins);
  write(lblScorePanelCollectedCoins, currentCoins);
  write(lblHudScore, currentScore);
  write(lblScorePanelCollectedScore, currentScore);
}

// The saved balance and the field are each raised from their own value, because the count-down
// moves the field without saving it. The field has to grow too, since saveScores writes field plus
// run coins: with 100 saved, a reward of 50 and 30 coins collected, the run ends at 180, where a
// field left at 100 would save 130 and lose the reward.
void Achievements::payIntoBalance(int coins) {
  Prefs::setInt("totalCoins",
                Prefs::saturate(static_cast<long long>(Prefs::getInt("totalCoins", 0)) + coins));
  totalCoins = Prefs::saturate(static_cast<long long>(totalCoins) + coins);
  write(lblMainMenuTotalCoins, totalCoins);
  write(lblScorePanelTotalCoins, totalCoins);
}

// Builds on totalCoins and totalScore as they stood before the count-down. Once the count-down has
// moved coins into totalCoins, adding currentCoins here would count them twice. The fields
// themselves are left as they are, so a repeated call with nothing changed writes the same totals.
void Achievements::saveScores() {
  const int score = finalScore();
  // What the run beat is asked before the totals change it.
  const bool best = highScoreRecordedPanelTrig || isHighScoreRecorded();
  Prefs::setInt("totalCoins", Prefs::saturate(static_cast<long long>(currentCoins) + totalCoins));
  Prefs::setInt("totalScore", Prefs::saturate(static_cast<long long>(score) + totalScore));
  if (best) Prefs::setInt("highscore", score);
}

// The count-down raises currentScore but leaves currentCoins alone, so the points must come from
// storedScore once it has begun. With 120 points, 30 coins and a bonus of 2 the result is 180
// throughout; reading currentScore at the end of the count would give 240.
int Achievements::finalScore() const {
  const int points = countStarted_ ? storedScore : currentScore;
  return Prefs::saturate(static_cast<long long>(bonusCoins) * currentCoins + points);
}

// A saved value of 0 or less counts as none saved. Both comparisons are strict, so a run of 0
// points against a minimum of 0 sets no record.
bool Achievements::isHighScoreRecorded() const {
  const int saved = Prefs::getInt("highscore", 0);
  const int score = finalScore();
  return saved > 0 ? score > saved : score > minimumHighScore;
}

// Touches the saved values alone; the fields and labels keep the old totals until the next Reset.
void Achievements::resetScoresAndAchievements() {
  Prefs::setInt("totalCoins", 0);
  Prefs::setInt("totalScore", 0);
}

// musiczero is scheduled by its name, so renaming it means changing this string as well. A
// count-down that wakes while music is 1 ends its routine, and musiczero clears the flag without
// starting another.
void Achievements::musicone() {
  music = 1;
  invoke("musiczero", 4.f);
}

void Achievements::setHighScoreLabel() {
  if (eng::Text* t = highScoreHudText.get()) t->setText(std::to_string(currentScore));
}

// Reads the saved value and not highScore, because saveScores stores a new record without updating
// that field.
void Achievements::updateHighScorePanelScore() {
  if (eng::Text* t = lblHighScorePanelScore.get())
    t->setText(std::to_string(Prefs::getInt("highscore", 0)));
}

// Registers settings, object references and callable steps. The run's own state, such as
// currentScore, the stored values and the latches, is left out.
void Achievements::describe(eng::TypeBuilder<Achievements>& b) {
  b.field<&Achievements::minimumHighScore>("minimumHighScore")
      .field<&Achievements::lblMainMenuTotalCoins>("lblMainMenuTotalCoins")
      .field<&Achievements::lblMainMenuTotalScore>("lblMainMenuTotalScore")
      .field<&Achievements::lblMainMenuHighScore>("lblMainMenuHighScore")
      .field<&Achievements::lblHudCoins>("lblHudCoins")
      .field<&Achievements::lblHudScore>("lblHudScore")
      .field<&Achievements::lblScorePanelCollectedCoins>("lblScorePanelCollectedCoins")
      .field<&Achievements::lblScorePanelCollectedScore>("lblScorePanelCollectedScore")
      .field<&Achievements::lblScorePanelTotalCoins>("lblScorePanelTotalCoins")
      .field<&Achievements::lblScorePanelTotalScore>("lblScorePanelTotalScore")
      .field<&Achievements::lblHudHighScoreCountert>("lblHudHighScoreCountert")
      .field<&Achievements::lblHighScorePanelScore>("lblHighScorePanelScore")
      .field<&Achievements::scoresLock>("scoresLock")
      .field<&Achievements::bonusCoins>("bonusCoins")
      .field<&Achievements::pointsCounterDuration>("pointsCounterDuration")
      .field<&Achievements::scoreCounterDuration>("scoreCounterDuration")
      .field<&Achievements::highScoreHudPanel>("highScoreHudPanel")
      .field<&Achievements::highScoreHudText>("highScoreHudText")
      .field<&Achievements::highScoreHudTween>("highScoreHudTween")
      .field<&Achievements::hudScoreUpdateDelay>("hudScoreUpdateDelay")
      .field<&Achievements::gascrr>("gascrr")
      .op<&Achievements::Reset>("Reset")
      .op<&Achievements::increaseScore>("increaseScore")
      .op<&Achievements::increasePoints>("increasePoints")
      .op<&Achievements::saveScores>("saveScores")
      .op<&Achievements::startCountDownScore>("startCountDownScore")
      .op<&Achievements::cancelCountScore>("cancelCountScore")
      .op<&Achievements::finishCountDownScore>("finishCountDownScore")
      .query<&Achievements::isCountDownStarted>("isCountDownStarted")
      .op<&Achievements::musicone>("musicone")
      .op<&Achievements::musiczero>("musiczero")
      .op<&Achievements::coundDownScore>("coundDownScore")
      .op<&Achievements::setHighScoreLabel>("setHighScoreLabel")
      .query<&Achievements::isHighScoreRecorded>("isHighScoreRecorded")
      .op<&Achievements::updateHighScorePanelScore>("updateHighScorePanelScore")
      .op<&Achievements::resetScoresAndAchievements>("resetScoresAndAchievements")
      .op<&Achievements::isHighScoreRecorded>("isHighScoreRecorded");
}
