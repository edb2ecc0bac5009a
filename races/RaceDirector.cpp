#include "races/RaceDirector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "RunVersion.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "base/RunInput.h"
#include "base/TrackRandom.h"
#include "best_runs/CalendarDay.h"
#include "missions/RunStats.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "races/GhostRunner.h"
#include "races/RunCode.h"
#include "races/RunShare.h"
#include "races/UtcDay.h"
#include "run_record/RunRecorder.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "second_chance/SecondChance.h"

using eng::Prefs;

namespace {

// A button's place in the scene, from its root: how a recording names what was pressed.
std::string pathOf(const eng::GameObject& o) {
  std::string path = o.name();
  for (const eng::Transform* t = o.transform().parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

}  // namespace

void RaceDirector::awake() {
  instance = this;
  // Saved runs beside the saved values; a replay's engine (its store closed) keeps none.
  saved_.load(eng::Prefs::directory());
  if (firstReplay_) {
    replay_ = std::move(firstReplay_);
    firstReplay_.reset();
  }
  if (firstRace_) {
    raceNext(firstRace_->first, std::move(firstRace_->second));
    firstRace_.reset();
  }
}

void RaceDirector::setClock(const RunRecord& run) {
  eng::Engine* e = eng::Engine::current();
  if (!e) return;
  eng::TimeState& t = e->timeState();
  t.time = run.time;
  t.fixedTime = run.fixedTime;
  t.unscaledTime = run.unscaledTime;
  if (!run.frames.empty()) {
    const double dt = run.frames.front();
    t.frameLength = dt;
    t.unscaledDeltaTime = static_cast<float>(dt);
    t.deltaTime =
        static_cast<float>(std::min(dt, static_cast<double>(t.maximumDeltaTime)) * t.timeScale);
  }
}

void RaceDirector::start() {
  if (RunRecorder* r = RunRecorder::Instance()) {
    eng::Ref<RaceDirector> self = this;
    recordedToken_ = r->recorded.subscribe([self] {
      if (RaceDirector* d = self.get()) d->onRunRecorded();
    });
  }
  // The buttons pressed during a run are part of its input (pause, resume, continue, ...).
  eng::Button::setClickObserver([](eng::Button& b) {
    if (RunInput::recording()) RunInput::note(RunInput::Kind::Press, 0, pathOf(*b.gameObject()));
  });
  startRoutine(countSteps());
  refreshDailyLabel();
  refreshShare();
}

std::uint32_t RaceDirector::dailySeed(int day) {
  return eng::mixSeed(static_cast<std::uint64_t>(day), 0xDA11u);
}

void RaceDirector::refreshDailyLabel() {
  eng::Text* t = dailyLabel.get();
  if (!t) return;
  const int today = UtcDay::today();
  const int last = Prefs::getInt("dailyLastDay", -1);
  // A streak counts while its last day is today or yesterday.
  const int streak = last >= today - 1 ? std::max(0, Prefs::getInt("dailyStreak", 0)) : 0;
  std::string text = streak > 0 ? "STREAK " + std::to_string(streak) : "TODAY";
  if (const SavedRun* best = saved_.bestOfDay(today))
    text += "  BEST " + std::to_string(best->score);
  else if (Prefs::getInt("dailyPaidDay", -1) < today)
    text += "  +" + std::to_string(dailyCoins);
  t->setText(text);
}

void RaceDirector::playDaily() {
  const int today = UtcDay::today();
  dailyNext_ = today;
  race_.reset();
  // The day's best runs beside as a ghost, proven first (its score is what replaying it gives).
  if (const SavedRun* best = saved_.bestOfDay(today)) {
    std::string error;
    std::optional<RunRecord> run = RunCode::read(best->code, error);
    if (run && RunCode::versionProblem(*run).empty() && run->daily && run->day == today) {
      RunProofResult proof = RunProof::prove(*run);
      if (proof.ok) raceNext(*run, std::move(proof));
    }
  }
  if (GameState* s = startRun.get()) s->ExecuteAll();
}

bool RaceDirector::raceCode(const std::string& code) {
  std::string error;
  std::optional<RunRecord> run = RunCode::read(code, error);
  if (run) error = RunCode::versionProblem(*run);
  if (!run || !error.empty()) {
    eng::Log::warn("race: " + error);
    return false;
  }
  RunProofResult proof = RunProof::prove(*run);
  if (!proof.ok) {
    eng::Log::warn("race: the run could not be proven: " + proof.error);
    return false;
  }
  raceNext(*run, std::move(proof));
  if (GameState* s = startRun.get()) s->ExecuteAll();
  return true;
}

void RaceDirector::share() {
  if (lastCode_.empty()) return;
  const std::string said = RunShare::share(lastCode_);
  if (eng::Text* t = shareLabel.get()) t->setText(said);
}

void RaceDirector::refreshShare() {
  // SHARE is for the run that just ended: a run under way has no code yet.
  if (eng::GameObject* b = shareButton.get()) b->setActive(!running_ && !lastCode_.empty());
  if (eng::Text* t = shareLabel.get()) t->setText("");
}

void RaceDirector::payDaily(int day) {
  // Once a day, and never for a day before the last one paid: a clock set back pays nothing.
  if (day != UtcDay::today() || Prefs::getInt("dailyPaidDay", -1) >= day) return;
  Prefs::setInt("totalCoins", Prefs::add(Prefs::getInt("totalCoins", 0), dailyCoins));
  Prefs::setInt("dailyPaidDay", day);
  const int last = Prefs::getInt("dailyLastDay", -1);
  const int streak = std::max(0, Prefs::getInt("dailyStreak", 0));
  Prefs::setInt("dailyStreak", last == day - 1 ? Prefs::add(streak, 1) : 1);
  Prefs::setInt("dailyLastDay", day);
  if (Achievements* a = Achievements::Instance()) a->totalCoins = Prefs::getInt("totalCoins", 0);
  eng::Log::info("daily run of " + UtcDay::format(day) + ": +" + std::to_string(dailyCoins) +
                 " coins, a streak of " + std::to_string(Prefs::getInt("dailyStreak", 0)));
}

void RaceDirector::onDestroy() {
  if (RunRecorder* r = RunRecorder::Instance(); r && recordedToken_)
    r->recorded.unsubscribe(static_cast<eng::Event<>::Token>(recordedToken_));
  if (instance.get() == this) {
    instance.reset();
    eng::Button::setClickObserver({});
    RunInput::stop();
  }
}

void RaceDirector::lateUpdate() {
  RunInput::noteFrame();
  // The ghost's path begins where the runner stands at the end of the run's first frame,
  // before any step in play.
  if (running_ && replaying_ && path_.empty()) notePose();
}

bool RaceDirector::inPlay() const {
  const GameGlobals* g = GameGlobals::Instance();
  return g && g->isInGamePlay();
}

void RaceDirector::notePose() {
  const Controller* c = Controller::Instance();
  const eng::GameObject* p = c ? c->player.get() : nullptr;
  if (!p) return;
  const glm::vec3 at = p->transform().position();
  GhostPose pose{at.x, at.y, at.z, 0};
  if (c->isJumping || c->isFalling) pose.flags |= GhostPose::kJumping;
  if (c->isRolling) pose.flags |= GhostPose::kRolling;
  path_.push_back(pose);
}

eng::Routine RaceDirector::countSteps() {
  for (;;) {
    co_await eng::NextFixedStep{};
    // Where the replayed runner is after each step in play: its ghost's path.
    if (running_ && replaying_ && inPlay() && !path_.empty()) notePose();
  }
}

void RaceDirector::beginRun() {
  const GameGlobals* g = GameGlobals::Instance();
  // Before any state has run, only the launch's autostart starts a run.
  const bool autostart = g && g->currentGameState.empty();
  running_ = true;
  refreshShare();
  replaying_ = racing_ = recording_ = false;
  path_.clear();
  std::vector<GhostPose> ghostPath;
  int ghostCharacter = 0;
  if (replay_) {
    seed_ = replay_->seed;
    replaying_ = true;
    // (A replay that has ended stays ended: a RESTART that ended it begins another run at once.)
    replayEnded_ = false;
    setClock(*replay_);
    RunInput::beginReplay(replay_->events);
    replay_.reset();
  } else if (race_) {
    seed_ = race_->seed;
    racing_ = true;
    // Racing a daily run is a daily run of its day.
    if (race_->daily) dailyNext_ = race_->day;
    ghostPath = std::move(raceProof_.path);
    ghostCharacter = race_->character;
    race_.reset();
  } else {
    seed_ = eng::Random::bits();
    // A normal run with the ghosts switched on (SETTINGS) races the best run kept, on its seed.
    const SavedRun* best = saved_.bestEver();
    if (!dailyNext_ && best && Prefs::getInt("ghostRuns", 0) == 1 &&
        Prefs::getInt("tutorial", 0) != 0) {
      std::string error;
      std::optional<RunRecord> run = RunCode::read(best->code, error);
      if (run && RunCode::versionProblem(*run).empty()) {
        RunProofResult proof = RunProof::prove(*run);
        if (proof.ok) {
          seed_ = run->seed;
          racing_ = true;
          ghostPath = std::move(proof.path);
          ghostCharacter = run->character;
        }
      }
    }
  }
  daily_ = dailyNext_.has_value() && !replaying_;
  day_ = daily_ ? *dailyNext_ : 0;
  if (daily_) seed_ = dailySeed(day_);
  dailyNext_.reset();
  TrackRandom::beginRun(seed_);
  eng::Random::seed(eng::mixSeed(seed_, 1));

  if (GhostRunner* gr = ghost.get()) {
    if (racing_)
      gr->show(std::move(ghostPath), ghostCharacter);
    else
      gr->hide();
  }

  // The tutorial's runs are not recorded: they are lessons, not runs to race.
  if (replaying_ || Prefs::getInt("tutorial", 0) == 0) return;
  const eng::TimeState& clock = eng::Time::clock();
  tape_ = RunRecord{};
  tape_.version = kRunVersion;
  tape_.seed = seed_;
  tape_.daily = daily_;
  tape_.day = day_;
  tape_.start = autostart ? RunRecord::Start::Autostart : RunRecord::Start::Pressed;
  tape_.magnetAtStart = Prefs::getInt("skoupa", 0) == 1;
  tape_.character = std::max(0, Prefs::getInt("selected_character", 0));
  tape_.time = clock.time;
  tape_.fixedTime = clock.fixedTime;
  tape_.unscaledTime = clock.unscaledTime;
  RunInput::beginRecording();
  recording_ = true;
}

void RaceDirector::raceNext(const RunRecord& run, RunProofResult proof) {
  race_ = run;
  raceProof_ = std::move(proof);
}

void RaceDirector::replayNext(const RunRecord& run) { replay_ = run; }

std::optional<std::string> RaceDirector::takeNewCode() {
  if (!newCode_) return std::nullopt;
  newCode_ = false;
  return lastCode_;
}

void RaceDirector::finishReplay() {
  if (SecondChance* s = SecondChance::Instance(); s && s->isOffering()) s->decline();
}

void RaceDirector::onRunRecorded() {
  if (!running_) return;
  running_ = false;
  const RunRecorder* rr = RunRecorder::Instance();
  const RunStats* stats = RunStats::Instance();
  if (replaying_) {
    RunInput::stop();
    replaying_ = false;
    replayResult_ = RunProofResult{};
    replayResult_.ok = true;
    replayResult_.score = rr ? rr->lastScore() : 0;
    replayResult_.coins = rr ? rr->lastCoins() : 0;
    replayResult_.distance =
        stats ? static_cast<int>(std::floor(std::max(0.f, stats->distance))) : 0;
    replayResult_.path = std::move(path_);
    replayEnded_ = true;
    return;
  }
  racing_ = false;
  if (!recording_) return;
  recording_ = false;
  RunInput::stop();
  tape_.frames = RunInput::frameLengths();
  tape_.events = RunInput::recorded();
  lastRecord_ = tape_;
  lastCode_ = RunCode::write(tape_);
  newCode_ = true;
  const int score = rr ? rr->lastScore() : 0;
  const int distance = stats ? static_cast<int>(std::floor(std::max(0.f, stats->distance))) : 0;
  if (tape_.daily) {
    saved_.offer({score, distance, tape_.day, true, lastCode_}, UtcDay::today());
    payDaily(tape_.day);
  } else {
    // Kept under the day the best-runs board gives it, so that the board finds its ghost.
    saved_.offer({score, distance, CalendarDay::today(), false, lastCode_}, UtcDay::today());
  }
  refreshDailyLabel();
  refreshShare();
  eng::Log::info("run recorded: score " + std::to_string(rr ? rr->lastScore() : 0) + ", " +
                 std::to_string(tape_.frames.size()) + " frames, " +
                 std::to_string(tape_.events.size()) + " inputs, a code of " +
                 std::to_string(lastCode_.size()) + " characters");
}

void RaceDirector::describe(eng::TypeBuilder<RaceDirector>& b) {
  b.field<&RaceDirector::startRun>("startRun")
      .field<&RaceDirector::ghost>("ghost")
      .field<&RaceDirector::dailyLabel>("dailyLabel")
      .field<&RaceDirector::dailyCoins>("dailyCoins")
      .field<&RaceDirector::shareButton>("shareButton")
      .field<&RaceDirector::shareLabel>("shareLabel")
      .op<&RaceDirector::beginRun>("beginRun")
      .op<&RaceDirector::playDaily>("playDaily")
      .op<&RaceDirector::share>("share")
      .op<&RaceDirector::refreshShare>("refreshShare");
}
