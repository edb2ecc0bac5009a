#pragma once
// One entry of the missions table: what to do, how much of it, and the coins it pays. A goal
// drawn again after the whole table has been used asks (and pays) more: level 0 as authored,
// level n times n + 1.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"

enum class MissionKind : int32_t {
  CoinsInRun = 0,           // collect N coins in one run
  ScoreInRun = 1,           // score N points in one run
  EnemiesBeaten = 2,        // beat N enemies (over any runs)
  BarriersRolledUnder = 3,  // roll under N barriers (over any runs)
  WordsFinished = 4,        // finish N words (over any runs)
  CleanDistance = 5,        // run N units without a stumble, in one run
  Jumps = 6,                // jump N times (over any runs)
};

struct MissionGoal {
  MissionKind kind = MissionKind::CoinsInRun;
  int target = 1;
  int reward = 0;  // coins

  // The goal's amount and pay at a level.
  int targetAt(int level) const;
  int rewardAt(int level) const;
  // Whether progress starts again with every run (the "in one run" goals).
  bool perRun() const;
  // What the player reads: "Collect 50 coins in one run".
  std::string describe(int level) const;
};

template <>
struct eng::EnumNames<MissionKind> {
  static const std::vector<std::pair<MissionKind, const char*>>& list();
};

template <>
struct eng::StructFields<MissionGoal> {
  static void describe(eng::StructBuilder<MissionGoal>& b) {
    b.field<&MissionGoal::kind>("kind")
        .field<&MissionGoal::target>("target")
        .field<&MissionGoal::reward>("reward");
  }
};
