/*
 * Links the rows of the best-runs board to the saved runs that can be raced. Enabling subscribes
 * to the board's changes and to the row buttons, then refresh() shows a button only where
 * keptRun() finds a saved run. A click goes through raceRow(), which looks the run up again before
 * handing its code to the race director.
 */
#include "races/BoardGhosts.h"

#include "best_runs/BestRuns.h"
#include "best_runs/BestRunsPanel.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "races/RaceDirector.h"
#include "settings/MenuPanel.h"

namespace {
// The place only selects the board's entry; the saved run is matched by score, distance and day,
// so the two lists need not share an order.
const SavedRun* keptRun(size_t place) {
  const BestRuns* board = BestRuns::Instance();
  const RaceDirector* d = RaceDirector::Instance();
  if (!board || !d || place >= board->runs().size()) return nullptr;
  const BestRuns::Run& r = board->runs()[place];
  return d->savedRuns().find(r.score, r.distance, r.day);
}
}  // namespace

void BoardGhosts::onEnable() {
  if (BestRuns* b = BestRuns::Instance()) {
    eng::Ref<BoardGhosts> self = this;
    boardToken_ = b->changed.subscribe([self] {
      if (BoardGhosts* g = self.get()) g->refresh();
    });
  }
  const BestRunsPanel* panel = gameObject()->getComponent<BestRunsPanel>();
  // Button subscriptions outlive onDisable(), so they are made only while clicks_ is empty;
  // otherwise reopening the board would make one click start several races.
  if (panel && clicks_.empty()) {
    for (size_t i = 0; i < panel->rows.size(); ++i) {
      eng::GameObject* row = panel->rows[i].get();
      eng::GameObject* race = row ? row->findChild("Race") : nullptr;
      eng::Button* b = race ? race->getComponent<eng::Button>() : nullptr;
      if (!b) continue;
      eng::Ref<BoardGhosts> self = this;
      const int place = static_cast<int>(i);
      clicks_.emplace_back(race, b->clicked.subscribe([self, place] {
        if (BoardGhosts* g = self.get()) g->raceRow(place);
      }));
    }
  }
  refresh();
}

void BoardGhosts::onDisable() {
  if (BestRuns* b = BestRuns::Instance(); b && boardToken_) b->changed.unsubscribe(boardToken_);
  boardToken_ = 0;
}

void BoardGhosts::refresh() {
  const BestRunsPanel* panel = gameObject()->getComponent<BestRunsPanel>();
  if (!panel) return;
  for (size_t i = 0; i < panel->rows.size(); ++i)
    if (eng::GameObject* row = panel->rows[i].get())
      if (eng::GameObject* race = row->findChild("Race")) race->setActive(keptRun(i) != nullptr);
}

void BoardGhosts::raceRow(int row) {
  const SavedRun* kept = row >= 0 ? keptRun(static_cast<size_t>(row)) : nullptr;
  RaceDirector* d = RaceDirector::Instance();
  if (!kept || !d) return;
  // Copied before the panel closes, so the code no longer depends on the saved entry that kept
  // points to.
  const std::string code = kept->code;
  if (MenuPanel* m = gameObject()->getComponent<MenuPanel>()) m->close();
  d->raceCode(code);
}

void BoardGhosts::describe(eng::TypeBuilder<BoardGhosts>& b) {
  b.op<&BoardGhosts::refresh>("refresh");
}
