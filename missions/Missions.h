#pragma once
// Three goals at a time, drawn in turn from the authored table (a kind already active is
// skipped; once the table is used up it starts again one level harder). Progress is counted
// while a run is in play; a goal reached pays its coins at once (into the saved balance and
// the run's running total) and shows a toast. Reached goals are replaced when the run ends.
// Nothing is saved before the first run ends or the first goal is reached.
// Saved: "mission<i>Goal", "mission<i>Level", "mission<i>Progress", "mission<i>Done" for the
// three slots, "missionsDrawn" (draws so far) and "missionsCompleted".
#include <array>
#include <vector>

#include "missions/MissionGoal.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

class MissionToast;

class Missions : public eng::Component {
 public:
  static constexpr int kSlots = 3;
  struct Slot {
    int goal = -1;  // index into the table; -1: none
    int level = 0;
    int progress = 0;
    bool done = false;
  };

  static Missions* Instance() { return instance.get(); }

  std::vector<MissionGoal> table;  // authored
  eng::Ref<MissionToast> toast;

  // The slots or their goals changed (panels show it).
  eng::Event<> changed;

  void awake() override;
  void onDestroy() override;
  void fixedUpdate() override;

  const std::array<Slot, kSlots>& slots() const { return slots_; }
  // The goal of a slot, or null for an empty slot.
  const MissionGoal* goalOf(const Slot& s) const;
  // Goals reached in all, over every run.
  int completedCount() const { return completed_; }

  // Counts the current run's progress (the physics step calls it while a run is in play).
  void track();
  // The run is over: per-run progress starts again and reached goals make way for new ones.
  void endRun();

  static void describe(eng::TypeBuilder<Missions>& b);

 private:
  static inline eng::Ref<Missions> instance;
  static inline eng::PerEngine instanceKept_{instance};
  void load();
  void saveSlot(int i) const;
  void saveAll() const;
  // Draws the next goal into slot i.
  void drawInto(int i);
  void complete(int i);
  // The current run's count for a goal kind.
  int runValue(MissionKind kind) const;
  std::array<Slot, kSlots> slots_{};
  std::array<int, kSlots> base_{};  // cumulative progress when the run began
  int drawn_ = 0;
  int completed_ = 0;
  int seenRun_ = -1;
};
