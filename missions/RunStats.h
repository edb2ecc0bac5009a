#pragma once
// What the current run has done so far, counted while it is in play: coins and score, enemies
// beaten, barriers rolled under, words finished, jumps, the distance run and the longest
// stretch without a stumble. Missions and the best-runs board read it. A run starts with
// beginRun (the start-of-run state calls it); nothing counts while the score is locked.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

class CharacterObstacle;
class TrackObject;

class RunStats : public eng::Component {
 public:
  static RunStats* Instance() { return instance.get(); }

  int coins = 0;
  int score = 0;  // as the run would end now: its points and its coins counted in
  int enemiesBeaten = 0;
  int barriersRolledUnder = 0;
  int wordsFinished = 0;
  int jumps = 0;
  float distance = 0.f;      // units run since the start
  float cleanStretch = 0.f;  // units since the last stumble (or the start)
  float bestCleanStretch = 0.f;

  void awake() override;
  void start() override;
  void onDestroy() override;
  void fixedUpdate() override;

  // A new run: everything back to 0 from the runner's place now.
  void beginRun();
  // Counts the runs begun, so readers can tell a new one (-1 before the first).
  int runNumber() const { return runNumber_; }
  // One step of counting (the physics step calls it while a run is in play).
  void sample();

  static void describe(eng::TypeBuilder<RunStats>& b);

 private:
  static inline eng::Ref<RunStats> instance;
  static inline eng::PerEngine instanceKept_{instance};
  struct Enemy {
    eng::Ref<CharacterObstacle> enemy;
    bool beaten = false;
  };
  void findPools();
  // Every count back to 0 from the runner's place now (the run number is kept).
  void startCounting();
  std::vector<Enemy> enemies_;
  std::vector<eng::Ref<eng::GameObject>> barriers_;  // the roll-under barriers' pool copies
  float startZ_ = 0.f;
  float lastZ_ = 0.f;
  bool wasJumping_ = false;
  bool wasWordDone_ = false;
  int stumbles_ = 0;
  bool begun_ = false;
  int runNumber_ = -1;
};
