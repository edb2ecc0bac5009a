#include "run_record/RunRecorder.h"

#include <cmath>
#include <string>

#include "best_runs/BestRuns.h"
#include "best_runs/CalendarDay.h"
#include "missions/Missions.h"
#include "missions/RunStats.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "scoring/Achievements.h"

using eng::Prefs;

void RunRecorder::awake() {
  instance = this;
  // Saves from before the best counted the coins may hold a best below their own board's best
  // run: the best is that run's score then (the score keeper reads it at its start).
  if (const BestRuns* board = BestRuns::Instance(); board && !board->runs().empty()) {
    const int top = board->runs().front().score;
    if (top > Prefs::getInt("highscore", 0)) Prefs::setInt("highscore", top);
  }
}

void RunRecorder::start() {
  if (eng::GameObject* b = newBestBanner.get()) b->setActive(false);
  refreshLastRun();
}

void RunRecorder::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void RunRecorder::recordRun() {
  RunStats* stats = RunStats::Instance();
  if (!stats || stats->runNumber() < 0 || stats->runNumber() == recordedRun_) return;
  recordedRun_ = stats->runNumber();
  const Achievements* a = Achievements::Instance();
  const int coins = a ? a->currentCoins : stats->coins;
  // The score the run ends with once its coins are counted in, as the saved totals get it.
  lastScore_ = a ? a->finalScore() : stats->score;
  lastCoins_ = coins;
  lastNewBest_ = a && a->isHighScoreRecorded();
  lastMargin_ = lastNewBest_ ? Prefs::saturate(static_cast<long long>(lastScore_) -
                                               std::max(0, Prefs::getInt("highscore", 0)))
                             : 0;
  if (BestRuns* board = BestRuns::Instance())
    board->add({lastScore_, static_cast<int>(std::floor(std::max(0.f, stats->distance))),
                CalendarDay::today()});
  if (Missions* m = Missions::Instance()) {
    // What happened in the run's last moments counts: a goal reached as it ended still pays.
    stats->sample();
    m->track();
    m->endRun();
  }
  Prefs::setInt("lastRunScore", lastScore_);
  Prefs::setInt("lastRunCoins", lastCoins_);
  if (eng::GameObject* banner = newBestBanner.get()) banner->setActive(lastNewBest_);
  if (eng::Text* t = newBestLabel.get()) t->setText("NEW BEST  +" + std::to_string(lastMargin_));
  refreshLastRun();
  recorded.invoke();
}

void RunRecorder::leaveRun() {
  recordRun();
  if (Achievements* a = Achievements::Instance()) a->saveScores();
}

void RunRecorder::refreshLastRun() {
  eng::Text* t = lastRunLabel.get();
  if (!t) return;
  if (!Prefs::hasKey("lastRunScore")) {
    t->setText("");
    return;
  }
  t->setText("LAST RUN  <color=#FFD24A>" + std::to_string(Prefs::getInt("lastRunScore", 0)) +
             "</color>   COINS  <color=#FFD24A>" +
             std::to_string(Prefs::getInt("lastRunCoins", 0)) + "</color>");
}

void RunRecorder::describe(eng::TypeBuilder<RunRecorder>& b) {
  b.field<&RunRecorder::newBestBanner>("newBestBanner")
      .field<&RunRecorder::newBestLabel>("newBestLabel")
      .field<&RunRecorder::lastRunLabel>("lastRunLabel")
      .op<&RunRecorder::recordRun>("recordRun")
      .op<&RunRecorder::leaveRun>("leaveRun")
      .op<&RunRecorder::refreshLastRun>("refreshLastRun")
      .query<&RunRecorder::lastWasNewBest>("lastWasNewBest");
}
