#pragma once
// Races: each run begins here (the scene's start of a run calls beginRun first), where its seed
// is chosen and the track's and the shared random sources are seeded from it, and its input
// begins to be recorded. When the run is recorded at its end, its record becomes a run code
// (SHARE, the standard output), is kept among the saved runs, and counts for the daily run.
// The next run may be the day's run (DAILY), a race of a code or a saved run against its ghost
// (RACE), or, in a replay's own engine, the replay of a record (RunProof).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "races/RunProof.h"
#include "races/RunRecord.h"
#include "races/SavedRuns.h"

namespace eng {
class Text;
}

class GameState;
class GhostRunner;

class RaceDirector : public eng::Component {
 public:
  static RaceDirector* Instance() { return instance.get(); }

  eng::Ref<GameState> startRun;  // the scene's start of a run
  eng::Ref<GhostRunner> ghost;
  eng::Ref<eng::Text> dailyLabel;         // under DAILY on the menu: the streak and the day's best
  eng::Ref<eng::GameObject> shareButton;  // SHARE on the game-over panel, once a run has a code
  eng::Ref<eng::Text> shareLabel;         // what SHARE did
  int dailyCoins = 50;                    // what the first daily run of a day pays

  // The daily run's seed for `day`: the same for every player that day.
  static std::uint32_t dailySeed(int day);

  // DAILY: the next run is on the day's track, racing the day's best run when there is one.
  void playDaily();
  // The kept runs (the days' best and the best of all, with their codes).
  const SavedRuns& savedRuns() const { return saved_; }
  // Races a kept run's code against its ghost (the best-runs board); false, said, when the
  // code cannot be raced here.
  bool raceCode(const std::string& code);
  void refreshDailyLabel();
  // SHARE: the last run's code to the clipboard (a link in the browser).
  void share();
  // The game-over panel shows SHARE for the run just recorded (hidden before its record).
  void refreshShare();

  void awake() override;
  void start() override;
  void onDestroy() override;
  void lateUpdate() override;

  // The scene's start of a run calls this first.
  void beginRun();

  // What the next run is. A race takes the record's seed and shows its ghost.
  void raceNext(const RunRecord& run, RunProofResult proof);
  // In a replay's own engine: the next run is `run` replayed.
  void replayNext(const RunRecord& run);
  // The same, asked before the scene (and so the director) exists: the first run it begins.
  static void replayFirst(const RunRecord& run) { firstReplay_ = run; }
  // A race asked for at launch (--race, a link's code): the first run the director begins.
  static void raceFirst(const RunRecord& run, RunProofResult proof) {
    firstRace_ = std::make_pair(run, std::move(proof));
  }

  // The run under way is a replay / a race; the last recorded run's code (empty before one).
  bool replaying() const { return replaying_; }
  bool racing() const { return racing_; }
  const std::string& lastCode() const { return lastCode_; }
  const std::optional<RunRecord>& lastRecord() const { return lastRecord_; }
  // The code of a run recorded since the last call, once (the application prints it).
  std::optional<std::string> takeNewCode();

  // In a replay's engine: what the replayed run made, once it has been recorded at its end.
  bool replayEnded() const { return replayEnded_; }
  const RunProofResult& replayResult() const { return replayResult_; }
  // The recording has been played to its end: a second chance still on offer is turned down,
  // as it was when the run was played (it ends the run).
  void finishReplay();

  // The seed of the run under way.
  std::uint32_t runSeed() const { return seed_; }

  static void describe(eng::TypeBuilder<RaceDirector>& b);

 private:
  static inline eng::Ref<RaceDirector> instance;
  static inline eng::PerEngine instanceKept_{instance};
  static inline std::optional<RunRecord> firstReplay_;
  static inline eng::PerEngine firstReplayKept_{firstReplay_};
  static inline std::optional<std::pair<RunRecord, RunProofResult>> firstRace_;
  static inline eng::PerEngine firstRaceKept_{firstRace_};
  void onRunRecorded();
  void payDaily(int day);
  // A replay's run begins on the clock its recording began on (the fixed steps fall alike).
  static void setClock(const RunRecord& run);
  eng::Routine countSteps();
  void notePose();
  bool inPlay() const;

  // What the next run was asked to be.
  std::optional<RunRecord> replay_;
  std::optional<RunRecord> race_;
  RunProofResult raceProof_;

  // The run under way.
  bool running_ = false;  // between beginRun and the run's record
  bool replaying_ = false;
  bool racing_ = false;
  std::uint32_t seed_ = 0;
  RunRecord tape_;  // its header, while it is recorded
  bool recording_ = false;

  std::optional<int> dailyNext_;  // DAILY asked for this day
  bool daily_ = false;            // the run under way is a daily run
  int day_ = 0;
  SavedRuns saved_;

  std::string lastCode_;
  std::optional<RunRecord> lastRecord_;
  bool newCode_ = false;

  bool replayEnded_ = false;
  RunProofResult replayResult_;
  std::vector<GhostPose> path_;
  std::uint64_t recordedToken_ = 0;
};
