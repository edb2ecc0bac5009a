// Every track piece played by the autopilot at the start speed and at the top speed: the piece
// laid again and again after a calm opening (the generator's test mode), three times over, so
// that its placeholders draw different objects. A piece the autopilot cannot pass without a
// stumble is either unfair or beyond what the runner can do, and fails with where it happened.
#include <gtest/gtest.h>

#include <string>

#include "runner/Controller.h"
#include "tests/app/PieceDrive.h"
#include "tests/support/TestWorld.h"

namespace {

using app_test::PieceDrive;
using app_test::PieceRun;

constexpr int kPasses = 3;

class AutopilotPieces : public testing::TestWithParam<PieceRun> {};

TEST_P(AutopilotPieces, ThePieceIsPassedWithoutAStumble) {
  const PieceRun& run = GetParam();
  testing_support::TestWorld world("autopilot-" + app_test::pieceTestName({run, 0}), 21);
  PieceDrive drive(world, run, 21);
  ASSERT_TRUE(drive.ready());
  const double limit = drive.timeFor(kPasses);
  while (world.engine().timeState().time < limit && drive.passed() < kPasses) {
    drive.step();
    if (!drive.failed()) continue;
    const Controller* runner = Controller::Instance();
    const glm::vec3 at = drive.runnerAt();
    std::string hits;
    for (const eng::LogLine& l : world.log().lines())
      if (l.text.find("Side") != std::string::npos || l.text.find("Front") != std::string::npos ||
          l.text.find("Corner") != std::string::npos)
        hits += " [" + l.text + "]";
    FAIL() << run.piece << " at speed " << run.speed << ": stumbled on "
           << app_test::whereOnTrack(at.z) << " (runner at " << at.x << ", " << at.y << ", " << at.z
           << ", lane " << runner->trackIndex << ", copies passed " << drive.passed() << ")"
           << hits;
  }
  EXPECT_EQ(drive.passed(), kPasses)
      << run.piece << ": only " << drive.passed() << " copies passed in " << limit << " s";
}

INSTANTIATE_TEST_SUITE_P(Content, AutopilotPieces, testing::ValuesIn(app_test::everyPiece()),
                         app_test::pieceTestName);

}  // namespace
