/*
 * Works out what a mission asks, pays and says at a given level. Amount and pay grow by the same
 * factor, level plus one, and the text takes its number from targetAt, so the player reads the
 * amount that method returns. The list at the end gives each kind its spelling as text.
 */
#include "missions/MissionGoal.h"

#include <algorithm>

#include "platform/prefs/Prefs.h"

// A target below 1 counts as 1 and a negative level as 0: 50 at level 2 gives 150. The product is
// formed in long long, where two int-sized factors cannot overflow, before saturate brings it back
// to int.
int MissionGoal::targetAt(int level) const {
  return eng::Prefs::saturate(static_cast<long long>(std::max(target, 1)) *
                              (std::max(level, 0) + 1LL));
}

// The floor is 0, not 1, so a goal may pay nothing but a negative reward never takes coins.
int MissionGoal::rewardAt(int level) const {
  return eng::Prefs::saturate(static_cast<long long>(std::max(reward, 0)) *
                              (std::max(level, 0) + 1LL));
}

// A new kind counts as running over any runs unless it is added here.
bool MissionGoal::perRun() const {
  return kind == MissionKind::CoinsInRun || kind == MissionKind::ScoreInRun ||
         kind == MissionKind::CleanDistance;
}

std::string MissionGoal::describe(int level) const {
  const std::string n = std::to_string(targetAt(level));
  // Tests the scaled amount: target 1 reads "1 coin" at level 0 but "2 coins" at level 1.
  const bool one = targetAt(level) == 1;
  switch (kind) {
    case MissionKind::CoinsInRun:
      return "Collect " + n + (one ? " coin" : " coins") + " in one run";
    case MissionKind::ScoreInRun:
      return "Score " + n + " points in one run";
    case MissionKind::EnemiesBeaten:
      return "Beat " + n + (one ? " enemy" : " enemies");
    case MissionKind::BarriersRolledUnder:
      return "Roll under " + n + (one ? " barrier" : " barriers");
    case MissionKind::WordsFinished:
      return "Finish " + n + (one ? " word" : " words");
    case MissionKind::CleanDistance:
      return "Run " + n + " units without a stumble";
    case MissionKind::Jumps:
      return "Jump " + n + (one ? " time" : " times");
  }
  // Reached only when kind holds a number outside the enum; the bare amount is shown then.
  return n;
}

const std::vector<std::pair<MissionKind, const char*>>& eng::EnumNames<MissionKind>::list() {
  // Built on the first call and kept, so the returned reference stays valid. A new kind needs a
  // row here too.
  static const std::vector<std::pair<MissionKind, const char*>> names = {
      {MissionKind::CoinsInRun, "CoinsInRun"},
      {MissionKind::ScoreInRun, "ScoreInRun"},
      {MissionKind::EnemiesBeaten, "EnemiesBeaten"},
      {MissionKind::BarriersRolledUnder, "BarriersRolledUnder"},
      {MissionKind::WordsFinished, "WordsFinished"},
      {MissionKind::CleanDistance, "CleanDistance"},
      {MissionKind::Jumps, "Jumps"}};
  return names;
}
