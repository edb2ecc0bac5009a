/*
 * Keeps the rows of the best-runs board in step with the saved runs. Enabling the panel subscribes
 * to the board's change event and draws once, so changes made while it was off show too; disabling
 * it ends the subscription.
 */
#include "best_runs/BestRunsPanel.h"

#include <string>

#include "best_runs/BestRuns.h"
#include "best_runs/CalendarDay.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace {

void setText(eng::GameObject* row, const char* child, const std::string& text) {
  eng::GameObject* o = row->findChild(child);
  if (eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr) t->setText(text);
}

}  // namespace

void BestRunsPanel::onEnable() {
  if (BestRuns* b = BestRuns::Instance()) {
    // The callback holds a Ref and checks it on each call, rather than relying on a raw `this`.
    eng::Ref<BestRunsPanel> self = this;
    token_ = b->changed.subscribe([self] {
      if (BestRunsPanel* p = self.get()) p->refresh();
    });
  }
  refresh();
}

void BestRunsPanel::onDisable() {
  // A token of 0 means no subscription was made, as when no board existed on enabling.
  if (BestRuns* b = BestRuns::Instance(); b && token_) b->changed.unsubscribe(token_);
  token_ = 0;
}

void BestRunsPanel::refresh() {
  const BestRuns* board = BestRuns::Instance();
  const size_t n = board ? board->runs().size() : 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    eng::GameObject* row = rows[i].get();
    // An unset row is skipped but still uses up its place, so later rows keep their rank.
    if (!row) continue;
    row->setActive(i < n);
    if (i >= n) continue;
    const BestRuns::Run& r = board->runs()[i];
    setText(row, "Rank", std::to_string(i + 1) + ".");
    setText(row, "Score", std::to_string(r.score));
    setText(row, "Distance", std::to_string(r.distance) + " u");
    setText(row, "Date", CalendarDay::format(r.day));
  }
  if (eng::GameObject* e = emptyLabel.get()) e->setActive(n == 0);
}

void BestRunsPanel::describe(eng::TypeBuilder<BestRunsPanel>& b) {
  b.field<&BestRunsPanel::rows>("rows")
      .field<&BestRunsPanel::emptyLabel>("emptyLabel")
      .op<&BestRunsPanel::refresh>("refresh");
}
