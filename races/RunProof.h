#pragma once
// What playing a recorded run again gives: its score, found by replaying its record from the
// start in an engine of its own (headless and silent, beside the shown game, whose saved values
// it never touches), and where its runner was after each physics step in play, for its ghost.
// The replay is the application's to run (it makes engines); the game asks for it here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "races/RunRecord.h"

struct GhostPose {
  float x = 0, y = 0, z = 0;
  std::uint8_t flags = 0;  // kJumping, kRolling
  static constexpr std::uint8_t kJumping = 1, kRolling = 2;
};

struct RunProofResult {
  bool ok = false;
  std::string error;  // why the run could not be proven
  int score = 0;      // the final score, its coins counted in
  int coins = 0;
  int distance = 0;             // units
  std::vector<GhostPose> path;  // at the run's first frame's end, then after each step in play
};

class RunProof {
 public:
  using Prover = std::function<RunProofResult(const RunRecord&)>;
  // The application's replay (none in tests that do not make one: prove() then says so).
  static void setProver(Prover prover);
  static bool available();
  static RunProofResult prove(const RunRecord& run);
};
