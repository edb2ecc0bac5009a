// The end-of-run count-down: coins turn into score, a pause, the score runs into the total,
// then a wait for the score music (or a fixed wait with sound off) before the main menu.
#include <cstdint>

#include "adverts/gascr.h"
#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "scoring/Achievements.h"

namespace {

// floor(total * step / duration) without rounding error; a duration of 0 or less converts
// everything at once.
int partOf(int total, int step, int duration) {
  if (duration <= 0) return total;
  int64_t num = static_cast<int64_t>(total) * step;
  int64_t q = num / duration;
  if (num % duration != 0 && num < 0) --q;
  return static_cast<int>(q);
}

void write(const eng::Ref<eng::Text>& label, int value) {
  if (eng::Text* t = label.get()) t->setText(std::to_string(value));
}

void goToMainMenu() {
  if (GameGlobals* g = GameGlobals::Instance()) g->goToMainMenu();
}

}  // namespace

void Achievements::coundDownScore() {
  // The advert component outlives a reload of the scene, which brings a copy that removes
  // itself: the one of the process answers then.
  gascr* ads = gascrr.get();
  if (gascr* kept = gascr::Instance(); kept && kept != ads) ads = kept;
  if (ads) ads->playsss();
}

void Achievements::startCountDownScore() {
  if (pointsCounterDuration <= 0 || scoreCounterDuration <= 0)
    eng::Log::warn("Achievements on \"" + gameObject()->name() +
                   "\": pointsCounterDuration and scoreCounterDuration should be above 0; a "
                   "count-down of 0 steps converts everything in one step");
  pointsCounter = 0;
  scoresCounter = 0;
  storedScore = currentScore;
  storedtotalCoins = totalCoins;
  storedTotalScore = totalScore;
  scoreWaitCounter = 0;
  countStarted_ = true;
  countDone_ = false;
  scoring = startRoutine(countDown());
}

void Achievements::cancelCountScore() { scoring.stop(); }

void Achievements::finishCountDownScore() {
  if (countDone_) return;
  if (!countStarted_) {
    storedScore = currentScore;
    storedtotalCoins = totalCoins;
    storedTotalScore = totalScore;
    countStarted_ = true;
  }
  // The high-score cheer holds the count (music 1); skipping the count skips the hold too.
  music = 0;
  currentScore = storedScore + bonusCoins * currentCoins;
  totalCoins = storedtotalCoins + currentCoins;
  totalScore = storedTotalScore + currentScore;
  write(lblScorePanelCollectedCoins, 0);
  write(lblScorePanelTotalCoins, totalCoins);
  write(lblScorePanelCollectedScore, 0);
  write(lblScorePanelTotalScore, totalScore);
  // Past the end of every phase: a running count goes on to the wait when it next resumes.
  pointsCounter = pointsCounterDuration + 1;
  scoreWaitCounter = 101;
  scoresCounter = scoreCounterDuration + 1;
  if (!scoring.running()) scoring = startRoutine(countDown());
}

void Achievements::tick(int& p, int counter, int duration) {
  if (p == 3) {
    const float step = duration > 0 ? 0.3f / static_cast<float>(duration) : 0.f;
    if (AudioController* audio = AudioController::Instance())
      audio->playSoundPitched("PowerupDefault", step * static_cast<float>(counter) + 1.f);
    p = 0;
  } else {
    ++p;
  }
}

eng::Routine Achievements::countDown() {
  AudioController* audio = AudioController::Instance();
  AudioItem* item = audio ? audio->getAudoClip("MusicScore") : nullptr;
  const bool haveMusic = item != nullptr;
  // A weak handle: the bank may go away while the count-down waits.
  eng::Ref<eng::AudioSource> musicSource = item ? item->audioSource : eng::Ref<eng::AudioSource>{};
  int p = 0;
  // One physics step's length of game time between two steps, on a schedule: a wait of that
  // length would last two frames at 60 a second (one at 30, three at 144), and the count-down
  // would take longer or shorter with the display. When frames are longer than a step, the
  // steps that fell due run in the same frame.
  double due = eng::Time::time();
  auto nextStep = [&due] {
    due += eng::Time::fixedDeltaTime();
    return eng::WaitUntilTime{due};
  };

  while (music == 0 && pointsCounter <= pointsCounterDuration) {
    const int n = partOf(currentCoins, pointsCounter, pointsCounterDuration);
    // Every sum held to the 32-bit range, as the totals are saved.
    currentScore = eng::Prefs::saturate(static_cast<long long>(bonusCoins) * n + storedScore);
    write(lblScorePanelCollectedCoins,
          eng::Prefs::saturate(static_cast<long long>(currentCoins) - n));
    totalCoins = eng::Prefs::add(storedtotalCoins, n);
    write(lblScorePanelTotalCoins, totalCoins);
    tick(p, pointsCounter, pointsCounterDuration);
    ++pointsCounter;
    co_await nextStep();
  }
  while (music == 0 && scoreWaitCounter <= 100) {
    ++scoreWaitCounter;
    co_await nextStep();
  }
  while (music == 0 && scoresCounter <= scoreCounterDuration) {
    const int n = partOf(currentScore, scoresCounter, scoreCounterDuration);
    write(lblScorePanelCollectedScore,
          eng::Prefs::saturate(static_cast<long long>(currentScore) - n));
    totalScore = eng::Prefs::add(storedTotalScore, n);
    write(lblScorePanelTotalScore, totalScore);
    tick(p, scoresCounter, scoreCounterDuration);
    ++scoresCounter;
    co_await nextStep();
  }

  scoreWaitCounter = 0;
  if (music != 0) co_return;
  countDone_ = true;
  const int sound = eng::Prefs::getInt("audio", 1);
  if (sound == 0) {
    while (music == 0 && scoreWaitCounter <= 499) {
      ++scoreWaitCounter;
      co_await nextStep();
    }
    if (music == 0) goToMainMenu();
  } else if (sound == 1) {
    if (haveMusic) {
      while (eng::AudioSource* s = musicSource.get()) {
        if (!s->isPlaying()) break;
        if (music != 0) co_return;
        co_await nextStep();
      }
      if (music != 0) co_return;
    }
    goToMainMenu();
  }
}
