// The check mode's rules on the real main scene: a run played as it should breaks none, and each
// kind of fault, made by hand, is named with the rule, the frame and the state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SeamChecker.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "game_flow/GameOptions.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// The main scene with a run started, played under the checker.
struct Checked {
  // The options are one global object, so they go back to their defaults before the scene loads,
  // and again in the destructor. When the checker or the scene fails to load, the constructor
  // leaves early with no run started, which is why each test asserts `loaded` before anything
  // else.
  Checked() {
    GameOptions::get() = GameOptions{};
    std::string error;
    loaded = checker.open(error) && world.loadScene("Main");
    EXPECT_TRUE(loaded) << error;
    if (!loaded) return;
    step(5);
    execute("StartRun");
  }
  ~Checked() { GameOptions::get() = GameOptions{}; }
  // Steps frames under the checker; false at the first broken rule.
  bool step(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The checker looks at the frame only after the world has finished it. Stopping at the first
      // failure keeps `report` as that frame left it.
      world.step();
      if (!checker.frame(report)) return false;
    }
    return true;
  }
  void execute(const char* state) {
    // The name must be that of an object under States that carries a GameState, since the result
    // of the lookup is used directly.
    world.find(std::string("States/") + state)->getComponent<GameState>()->ExecuteAll();
  }
  TestWorld world{"seam-checker", 3};
  // Built from the engine and interface of `world`, so it has to stay declared after it: members
  // are initialised in this order and destroyed in the reverse one.
  SeamChecker checker{world.engine(), world.ui()};
  std::string report;
  bool loaded = false;
};

TEST(SeamChecker, ARunPlayedAsItShouldBreaksNoRule) {
  Checked t;
  ASSERT_TRUE(t.loaded);
  EXPECT_TRUE(t.step(60 * 4)) << t.report;  // the opening piece: nothing in the way
  // The run is left by way of the pause and the menu and a second one is started, so the rules are
  // also checked across the changes of state.
  t.execute("onPauseGame");
  EXPECT_TRUE(t.step(60)) << t.report;
  t.execute("MenuFromPause");
  EXPECT_TRUE(t.step(60)) << t.report;
  t.execute("StartRun");
  EXPECT_TRUE(t.step(60 * 2)) << t.report;
}

TEST(SeamChecker, EachKindOfFaultIsNamedWithItsRuleFrameAndState) {
  struct Case {
    const char* fault;
    std::function<void(Checked&)> make;
    const char* rule;
    std::vector<std::string> said;  // in what broke it
  };
  // Each case pairs a fault with the exact rule it must trip and with pieces of text the report
  // must contain.
  const Case cases[] = {
      {"the runner dropped below the track",
       [](Checked&) {
         eng::GameObject* p = Controller::Instance()->player.get();
         p->transform().setPosition(p->transform().position() + glm::vec3(0, -3, 0));
       },
       "the runner stands on a laid piece or is in the air above one",
       {"is over none of the surfaces"}},
      {"coins from nowhere",
       [](Checked&) { Achievements::Instance()->currentCoins += 3; },
       "coins picked up are counted",
       {"with 0 picked up"}},
      {"the camera left in front",
       [](Checked& t) {
         eng::GameObject* cam = t.world.find("Main Camera");
         // The runner is moved, not the camera: ten units back along z puts it behind the camera,
         // as runs go towards greater z.
         Controller::Instance()->player->transform().setPosition(cam->transform().position() +
                                                                 glm::vec3(0, 0, -10));
       },
       "the camera is behind the runner",
       {"behind the runner"}},
      {"the magnet's zone left on after the run",
       [](Checked& t) {
         t.execute("onPauseGame");
         t.step(2);
         t.execute("MenuFromPause");
         t.step(2);
         // The run has been left for the menu by now, so the zone is switched on with no run to
         // own it.
         PowerupController::Instance()->PowerupVacuumCollider->setActive(true);
       },
       "nothing is left of a power-up after its run ends",
       {"the magnet's zone is still on"}},
      {"the coin counter moved onto the score",
       [](Checked& t) {
         eng::GameObject* coins = t.world.find("UI/HUD/Coins");
         // Only the counter moves, 60 units up, and the report is expected to name the score first
         // and then a part of the counter.
         coins->transform().setLocalPosition(coins->transform().localPosition() +
                                             glm::vec3(0, 60, 0));
       },
       "no two shown interface elements overlap",
       {"UI/HUD/Score (", "overlaps UI/HUD/Coins/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Checked t;
    ASSERT_TRUE(t.loaded);
    // Sixty frames must pass unbroken first, so that whatever is reported afterwards comes from
    // the fault. Each case has its own Checked, so one fault can't leak into the next.
    ASSERT_TRUE(t.step(60)) << t.report;
    c.make(t);
    // The fault may take up to 30 frames to be noticed.
    EXPECT_FALSE(t.step(30)) << "not seen";
    // The rule's own name is looked for, so a fault caught by some other rule still fails the
    // test.
    EXPECT_NE(t.report.find(std::string("broken rule: ") + c.rule), std::string::npos) << t.report;
    for (const std::string& s : c.said) EXPECT_NE(t.report.find(s), std::string::npos) << t.report;
    EXPECT_NE(t.report.find("at frame "), std::string::npos) << t.report;
    EXPECT_NE(t.report.find("  state "), std::string::npos) << t.report;
    EXPECT_NE(t.report.find("runner at ("), std::string::npos) << t.report;
  }
}

}  // namespace
