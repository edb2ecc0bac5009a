#include "best_runs/BestRuns.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

using eng::Prefs;

namespace {

std::string key(size_t place, const char* what) { return "bestRun" + std::to_string(place) + what; }

}  // namespace

void BestRuns::awake() {
  instance = this;
  load();
}

void BestRuns::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void BestRuns::load() {
  runs_.clear();
  bool unsorted = false;
  size_t places = 0;  // one past the last saved place
  for (size_t i = 0; i < kCount; ++i) {
    if (!Prefs::hasKey(key(i, "Score"))) continue;
    Run r{Prefs::getInt(key(i, "Score"), 0), Prefs::getInt(key(i, "Distance"), 0),
          Prefs::getInt(key(i, "Day"), 0)};
    if (r.score == kEmpty) continue;
    places = i + 1;
    if (r.score < 0 || r.distance < 0) {
      eng::Log::warn("best runs: saved run " + std::to_string(i) + " has a score of " +
                     std::to_string(r.score) + " and a distance of " + std::to_string(r.distance) +
                     "; it is left off the board");
      continue;
    }
    if (!runs_.empty() && r.score > runs_.back().score) unsorted = true;
    runs_.push_back(r);
  }
  if (unsorted) {
    eng::Log::warn("best runs: the saved board is out of order; it is shown best first");
    std::stable_sort(runs_.begin(), runs_.end(),
                     [](const Run& a, const Run& b) { return a.score > b.score; });
  }
  // Gaps or a new order: the next change saves the whole board, so places match the file again.
  rewriteAll_ = unsorted || places != runs_.size();
}

void BestRuns::saveFrom(size_t place) const {
  for (size_t i = place; i < kCount; ++i) {
    if (i < runs_.size()) {
      Prefs::setInt(key(i, "Score"), runs_[i].score);
      Prefs::setInt(key(i, "Distance"), runs_[i].distance);
      Prefs::setInt(key(i, "Day"), runs_[i].day);
    } else if (Prefs::hasKey(key(i, "Score"))) {
      // A place the board no longer fills: marked empty, so that no stale run comes back.
      Prefs::setInt(key(i, "Score"), kEmpty);
      Prefs::setInt(key(i, "Distance"), kEmpty);
      Prefs::setInt(key(i, "Day"), kEmpty);
    }
  }
}

int BestRuns::add(const Run& run) {
  // Below every run of the same score: the earlier run keeps its place.
  auto at = std::upper_bound(runs_.begin(), runs_.end(), run.score,
                             [](int score, const Run& r) { return score > r.score; });
  const size_t place = static_cast<size_t>(at - runs_.begin());
  if (place >= kCount) return -1;
  runs_.insert(at, run);
  if (runs_.size() > kCount) runs_.resize(kCount);
  saveFrom(rewriteAll_ ? 0 : place);
  rewriteAll_ = false;
  changed.invoke();
  return static_cast<int>(place);
}

void BestRuns::describe(eng::TypeBuilder<BestRuns>&) {}
