#pragma once
// One track piece played by the autopilot on the real main scene: the piece laid again and
// again after a calm opening (the generator's test mode), at one speed all the way, the sky
// bonus kept away (eleven seconds above the track would prove nothing about the piece). The
// autopilot tests and the camera's view test drive the pieces through it.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "platform/input/InputSystem.h"
#include "tests/support/TestWorld.h"

namespace app_test {

struct PieceRun {
  std::string piece;  // template name, "tracks/herd"
  float speed;        // the runner's speed all the way
};

void PrintTo(const PieceRun& r, std::ostream* os);

// Every piece of content/templates/tracks at the start speed and at the top speed.
std::vector<PieceRun> everyPiece();
// "herd_top_speed", "herd_start_speed".
std::string pieceTestName(const testing::TestParamInfo<PieceRun>& info);
// True when the piece's template file mentions `text` (an object group, a template name).
bool pieceHas(const std::string& piece, const std::string& text);
// The laid piece under z and how far into it ("herd at 120"), or "no piece".
std::string whereOnTrack(float z);

class PieceDrive {
 public:
  static constexpr int kWidth = 540, kHeight = 960;

  // Loads "Main" into `world` and sets the piece up; check ready() (failures are reported).
  PieceDrive(testing_support::TestWorld& world, const PieceRun& run, unsigned seed);
  bool ready() const { return ready_; }

  // One frame: the autopilot's input, then the engine's step.
  void step();
  // The game time by which `passes` copies should have gone by (with the opening between).
  double timeFor(int passes) const;
  // Copies of the piece the runner has left behind so far.
  int passed() const { return static_cast<int>(passed_.size()); }
  // The run is under way (PLAY pressed and the running state reached).
  bool started() const { return started_; }
  // The run stopped running after it started (a game over), or the runner stumbled.
  bool failed() const;
  // The runner's position.
  glm::vec3 runnerAt() const;

 private:
  testing_support::TestWorld& world_;
  Autopilot pilot_;
  std::string id_;
  float zSize_ = 0.f;
  float speed_ = 0.f;
  bool ready_ = false;
  bool started_ = false;
  std::set<int> passed_;  // start z of each copy left behind
  std::vector<eng::AppEvent> events_;
};

}  // namespace app_test
