/*
 * Mirrors the mission slots into the panel's row objects. While enabled, the panel listens to the
 * changed event of Missions, and each report rebuilds all rows through refresh, which only reads
 * the missions and keeps no copy of them.
 */
#include "missions/MissionsPanel.h"

#include <algorithm>
#include <string>

#include "missions/Missions.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

void setText(eng::GameObject* row, const char* child, const std::string& text) {
  // A row may lack a child or its Text; that part is then skipped.
  eng::GameObject* o = row->findChild(child);
  if (eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr) t->setText(text);
}

}  // namespace

void MissionsPanel::onEnable() {
  if (Missions* m = Missions::Instance()) {
    // The callback holds a handle, not a bare pointer, so a call after the panel is gone does
    // nothing.
    eng::Ref<MissionsPanel> self = this;
    token_ = m->changed.subscribe([self] {
      if (MissionsPanel* p = self.get()) p->refresh();
    });
  }
  // Changes made while the panel was disabled were not heard, so it catches up here.
  refresh();
}

void MissionsPanel::onDisable() {
  if (Missions* m = Missions::Instance(); m && token_) m->changed.unsubscribe(token_);
  token_ = 0;
}

void MissionsPanel::refresh() {
  const Missions* m = Missions::Instance();
  for (size_t i = 0; i < rows.size(); ++i) {
    eng::GameObject* row = rows[i].get();
    if (!row) continue;
    // Rows beyond the slot count, or without a Missions instance, get no goal and are hidden.
    const Missions::Slot* s = m && i < Missions::kSlots ? &m->slots()[i] : nullptr;
    const MissionGoal* g = s ? m->goalOf(*s) : nullptr;
    row->setActive(g != nullptr);
    if (!g) continue;
    const int target = g->targetAt(s->level);
    const int shown = std::min(s->progress, target);
    setText(row, "Goal", g->describe(s->level));
    setText(row, "Progress",
            s->done ? "DONE"
                    : std::to_string(shown) + " / " + std::to_string(target) +
                          (g->perRun() ? " in this run" : ""));
    setText(row, "Reward", "+" + std::to_string(g->rewardAt(s->level)));
    // Divided as floats: 30 of 120 fills 0.25, where integers would give 0 until the goal is
    // reached. A target of 0 or less leaves the bar empty.
    if (eng::GameObject* fill = row->findChild("Bar/Fill"))
      if (eng::Image* img = fill->getComponent<eng::Image>())
        img->setFillAmount(target > 0 ? static_cast<float>(shown) / static_cast<float>(target)
                                      : 0.f);
    if (eng::GameObject* done = row->findChild("Done")) done->setActive(s->done);
  }
  if (eng::Text* t = completedLabel.get())
    t->setText("MISSIONS DONE  " + std::to_string(m ? m->completedCount() : 0));
}

void MissionsPanel::describe(eng::TypeBuilder<MissionsPanel>& b) {
  b.field<&MissionsPanel::rows>("rows")
      .field<&MissionsPanel::completedLabel>("completedLabel")
      .op<&MissionsPanel::refresh>("refresh");
}
