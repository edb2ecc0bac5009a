#pragma once
// The end of a run, as the board, the missions and the menu see it: the run goes on the best-runs
// board, the missions make way for new ones, the menu keeps the run's score and coins
// ("lastRunScore", "lastRunCoins"), and the game-over panel says "NEW BEST" with the margin when
// the run beat the high score. A run left from the pause screen (restart, menu) ends the same way
// and its coins and score are saved as a game over saves them.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Text;
}

class RunRecorder : public eng::Component {
 public:
  static RunRecorder* Instance() { return instance.get(); }

  eng::Ref<eng::GameObject> newBestBanner;  // on the game-over panel
  eng::Ref<eng::Text> newBestLabel;
  eng::Ref<eng::Text> lastRunLabel;  // on the menu

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Records the run that just ended (the game-over state calls it before the scores are
  // saved); a run is recorded once.
  void recordRun();
  // A run left from the pause screen: recorded, and its coins and score saved.
  void leaveRun();
  // Shows the last run on the menu.
  void refreshLastRun();

  // A run has just been recorded (the values below are its).
  eng::Event<> recorded;

  // What the last recorded run made (its final score counts the coin bonus).
  int lastScore() const { return lastScore_; }
  int lastCoins() const { return lastCoins_; }
  bool lastWasNewBest() const { return lastNewBest_; }
  int lastMargin() const { return lastMargin_; }

  static void describe(eng::TypeBuilder<RunRecorder>& b);

 private:
  static inline eng::Ref<RunRecorder> instance;
  static inline eng::PerEngine instanceKept_{instance};
  int recordedRun_ = -1;
  int lastScore_ = 0;
  int lastCoins_ = 0;
  bool lastNewBest_ = false;
  int lastMargin_ = 0;
};
