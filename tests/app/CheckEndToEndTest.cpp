// The roaming autopilot under the check mode: runs played well and spoiled, pauses (also in
// the middle of every power-up, the 3-2-1 after the sky bonus and the tutorial), RESTART and
// MENU from the pause, CONTINUE, PLAY AGAIN and MENU on the game-over panel, the tutorial, the
// shop (left by its button or the back key) and the sound switch, for several seeds; no rule of
// the check may break, the interface's layout included. Each seed is four minutes of game time
// (one to two seconds here, under a minute on the sanitizer build).
#include <gtest/gtest.h>

#include <string>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace {

class AppCheck : public ::testing::TestWithParam<int> {};

TEST_P(AppCheck, TheRoamingAutopilotBreaksNoRule) {
  const std::string seed = std::to_string(GetParam());
  const auto dir = testing_support::freshDir("check-roam-" + seed);
  const app_test::GameRun r =
      app_test::runGame(dir, {"--headless", "--autopilot", "--roam", "--check", "--seed", seed,
                              "--seconds", "240", "--data-dir", "data"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Seeds, AppCheck, ::testing::Range(1, 9));

}  // namespace
