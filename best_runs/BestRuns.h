#pragma once
// The ten best runs by final score, with the distance run and the day, best first (a tie goes
// below the runs already on the board). Saved as "bestRun<i>Score", "bestRun<i>Distance" and
// "bestRun<i>Day" (days since 1970) for i = 0..9; a place the board once filled and no longer
// does holds -1 in all three. The board reads the saved places compacted (gaps closed, best
// first) and, at its next change, writes every place it owns.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

class BestRuns : public eng::Component {
 public:
  static constexpr int kCount = 10;
  static constexpr int kEmpty = -1;  // the score of an empty place
  struct Run {
    int score = 0;
    int distance = 0;  // units
    int day = 0;       // days since 1970-01-01
  };

  static BestRuns* Instance() { return instance.get(); }

  // The board changed.
  eng::Event<> changed;

  void awake() override;
  void onDestroy() override;

  const std::vector<Run>& runs() const { return runs_; }
  // Puts a run on the board when it is good enough; returns its place (0 = best) or -1.
  int add(const Run& run);

  static void describe(eng::TypeBuilder<BestRuns>& b);

 private:
  static inline eng::Ref<BestRuns> instance;
  static inline eng::PerEngine instanceKept_{instance};
  void load();
  void saveFrom(size_t place) const;
  std::vector<Run> runs_;
  bool rewriteAll_ = false;
};
