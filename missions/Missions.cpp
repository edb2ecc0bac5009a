/*
 * Carries the mission goals from the saved preferences through a run and back. awake loads the
 * slots and has drawInto fill those without a usable goal; in play, fixedUpdate runs track, which
 * holds the RunStats counts against each goal and hands a reached one to complete to be paid,
 * saved and announced. endRun then swaps out reached goals, clears per-run progress and saves.
 * Slots know their goals by table index, so the table must be filled before awake and keep its
 * order between launches.
 */
#include "missions/Missions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "missions/MissionToast.h"
#include "missions/RunStats.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "scoring/Achievements.h"

using eng::Prefs;

namespace {

std::string key(int slot, const char* what) { return "mission" + std::to_string(slot) + what; }

}  // namespace

void Missions::awake() {
  instance = this;
  // Unusable entries stay in the table (saved goals point into it by number) but are never drawn.
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].target <= 0 || table[i].reward < 0)
      eng::Log::warn("Missions: table entry " + std::to_string(i) + " (" + table[i].describe(0) +
                     ") needs a target above 0 and a reward of 0 or more; it is never drawn");
  load();
}

void Missions::onDestroy() {
  // Another instance may have taken the handle since, so only the current holder clears it.
  if (instance.get() == this) instance.reset();
}

// Null covers both -1 and a saved index past the end of a table that has since become shorter.
const MissionGoal* Missions::goalOf(const Slot& s) const {
  return s.goal >= 0 && s.goal < static_cast<int>(table.size())
             ? &table[static_cast<size_t>(s.goal)]
             : nullptr;
}

void Missions::load() {
  // A negative draw count would give drawInto a negative table index.
  drawn_ = std::max(0, Prefs::getInt("missionsDrawn", 0));
  completed_ = std::max(0, Prefs::getInt("missionsCompleted", 0));
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    s.goal = Prefs::getInt(key(i, "Goal"), -1);
    s.level = std::max(0, Prefs::getInt(key(i, "Level"), 0));
    s.progress = std::max(0, Prefs::getInt(key(i, "Progress"), 0));
    s.done = Prefs::getInt(key(i, "Done"), 0) == 1;
    // On a first launch the key is absent, so the goal is drawn without a warning.
    if (Prefs::hasKey(key(i, "Goal")) && !goalOf(s))
      eng::Log::warn("Missions: saved \"" + key(i, "Goal") + "\" is " + std::to_string(s.goal) +
                     ", not an entry of the table; a new goal is drawn");
    if (!goalOf(s)) drawInto(i);
  }
}

void Missions::saveSlot(int i) const {
  const Slot& s = slots_[static_cast<size_t>(i)];
  Prefs::setInt(key(i, "Goal"), s.goal);
  Prefs::setInt(key(i, "Level"), s.level);
  Prefs::setInt(key(i, "Progress"), s.progress);
  Prefs::setInt(key(i, "Done"), s.done ? 1 : 0);
}

void Missions::drawInto(int i) {
  Slot& s = slots_[static_cast<size_t>(i)];
  // Cleared first, so the slot is left empty when none of the n tries finds a fitting entry.
  s = Slot{};
  const int n = static_cast<int>(table.size());
  for (int tries = 0; tries < n; ++tries) {
    // With 10 entries, draw 23 gives entry 3 at level 2. A skipped entry uses up its draw too.
    const int index = drawn_ % n;
    const int level = drawn_ / n;
    drawn_ = drawn_ == INT32_MAX ? 0 : drawn_ + 1;
    const MissionGoal& g = table[static_cast<size_t>(index)];
    if (g.target <= 0 || g.reward < 0) continue;
    bool taken = false;
    // A reached goal still waiting in another slot blocks its kind as well.
    for (int j = 0; j < kSlots; ++j)
      if (const MissionGoal* other = j != i ? goalOf(slots_[static_cast<size_t>(j)]) : nullptr)
        taken = taken || other->kind == g.kind;
    if (taken) continue;
    s.goal = index;
    s.level = level;
    break;
  }
  base_[static_cast<size_t>(i)] = s.progress;
}

void Missions::saveAll() const {
  // The draws are in order, so goals drawn but never saved come out the same at the next
  // launch; the first save writes them all.
  Prefs::setInt("missionsDrawn", drawn_);
  for (int i = 0; i < kSlots; ++i)
    if (slots_[static_cast<size_t>(i)].goal >= 0) saveSlot(i);
}

int Missions::runValue(MissionKind kind) const {
  const RunStats* r = RunStats::Instance();
  if (!r) return 0;
  switch (kind) {
    case MissionKind::CoinsInRun:
      return r->coins;
    case MissionKind::ScoreInRun:
      return r->score;
    case MissionKind::EnemiesBeaten:
      return r->enemiesBeaten;
    case MissionKind::BarriersRolledUnder:
      return r->barriersRolledUnder;
    case MissionKind::WordsFinished:
      return r->wordsFinished;
    case MissionKind::CleanDistance:
      // Rounded down: a stretch of 99.9 counts as 99 and does not yet meet a target of 100.
      return static_cast<int>(std::floor(r->bestCleanStretch));
    case MissionKind::Jumps:
      return r->jumps;
  }
  return 0;
}

void Missions::fixedUpdate() {
  GameGlobals* g = GameGlobals::Instance();
  if (g && g->isInGamePlay()) track();
}

void Missions::track() {
  const RunStats* r = RunStats::Instance();
  if (!r) return;
  if (r->runNumber() != seenRun_) {
    // A new run: cumulative goals go on from what was saved.
    seenRun_ = r->runNumber();
    for (int i = 0; i < kSlots; ++i)
      base_[static_cast<size_t>(i)] = slots_[static_cast<size_t>(i)].progress;
  }
  bool any = false;
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    const MissionGoal* g = goalOf(s);
    if (!g || s.done) continue;
    const int value = runValue(g->kind);
    // The run's value is a total, not a step, so cumulative goals add it to the fixed base: 40
    // saved and 7 in this run give 47 however often this is called. The sum is made in long long
    // so it cannot overflow before it is saturated.
    const int progress =
        g->perRun()
            ? std::max(s.progress, value)
            : Prefs::saturate(static_cast<long long>(base_[static_cast<size_t>(i)]) + value);
    if (progress == s.progress) continue;
    s.progress = progress;
    any = true;
    if (s.progress >= g->targetAt(s.level)) complete(i);
  }
  if (any) changed.invoke();
}

void Missions::complete(int i) {
  Slot& s = slots_[static_cast<size_t>(i)];
  const MissionGoal* g = goalOf(s);
  // Set before saveAll: the saved flag keeps track from paying this goal again after a relaunch.
  s.done = true;
  s.progress = g->targetAt(s.level);
  const int reward = g->rewardAt(s.level);
  // The run's running total holds the balance until the run is saved, so both get the coins.
  if (Achievements* a = Achievements::Instance())
    a->payIntoBalance(reward);
  else
    Prefs::setInt("totalCoins",
                  Prefs::saturate(static_cast<long long>(Prefs::getInt("totalCoins", 0)) + reward));
  // Stays at the top value, unlike drawn_, which goes back to 0.
  completed_ = completed_ == INT32_MAX ? completed_ : completed_ + 1;
  Prefs::setInt("missionsCompleted", completed_);
  saveAll();
  if (AudioController* audio = AudioController::Instance())
    audio->playSound("UIMissionReached", false);
  if (MissionToast* t = toast.get())
    t->show("MISSION DONE", g->describe(s.level), "+" + std::to_string(reward));
}

void Missions::endRun() {
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    const MissionGoal* g = goalOf(s);
    // An unfinished cumulative goal takes neither branch and keeps its progress for the next run.
    if (s.done || !g)
      drawInto(i);
    else if (g->perRun())
      s.progress = 0;
  }
  saveAll();
  // Begun runs are numbered from 0, so the next track call in a run takes its bases afresh. That
  // call belongs after beginRun, since the old run's counts would otherwise be added to them
  // again.
  seenRun_ = -1;
  changed.invoke();
}

void Missions::describe(eng::TypeBuilder<Missions>& b) {
  b.field<&Missions::table>("table").field<&Missions::toast>("toast").op<&Missions::endRun>(
      "endRun");
}
