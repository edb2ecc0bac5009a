// Missions: drawn in table order three at a time, a kind never twice at once, harder once the
// table is used up; progress counted in a run; a goal reached pays its coins at once (saved and
// in the run's running total) with a toast; reached goals give way when the run ends; nothing
// is saved on a first start; a saved goal that is no entry is reported and drawn again.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "audio/AudioController.h"
#include "audio/AudioItem.h"
#include "missions/MissionToast.h"
#include "missions/Missions.h"
#include "missions/RunStats.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "run_record/RunRecorder.h"
#include "scoring/Achievements.h"
#include "tests/support/MainSceneWorld.h"

namespace {

using eng::Prefs;
using extras_test::MainSceneWorld;

// A table of four: the third is of the first one's kind.
const char* kTable = R"({
  "scene": "MissionsFixture",
  "objects": [ { "name": "Extras", "components": [ { "type": "Missions", "table": [
    { "kind": "CoinsInRun", "target": 10, "reward": 50 },
    { "kind": "Jumps", "target": 5, "reward": 20 },
    { "kind": "CoinsInRun", "target": 20, "reward": 70 },
    { "kind": "ScoreInRun", "target": 100, "reward": 30 } ] } ] } ]
})";

std::string goalText(const Missions& m, int slot) {
  const Missions::Slot& s = m.slots()[static_cast<size_t>(slot)];
  const MissionGoal* g = m.goalOf(s);
  return g ? g->describe(s.level) : "";
}

TEST(MissionsDraw, InTableOrderNoKindTwiceAndHarderOnTheSecondRound) {
  {
    testing_support::TestWorld world("extras_missions_draw");
    ASSERT_TRUE(world.loadSceneText(kTable));
    Missions& m = *Missions::Instance();
    EXPECT_EQ(goalText(m, 0), "Collect 10 coins in one run");
    EXPECT_EQ(goalText(m, 1), "Jump 5 times");
    EXPECT_EQ(goalText(m, 2), "Score 100 points in one run")
        << "the second coin goal waits its turn";
    EXPECT_FALSE(Prefs::hasKey("mission0Goal")) << "a first start saves nothing";
  }
  // The first goal was reached in an earlier launch: the run's end draws the next, the table's
  // first entry again (its kind is free now), at the second level.
  testing_support::TestWorld world("extras_missions_draw_again");
  for (const auto& [k, v] : std::map<std::string, int>{{"mission0Goal", 0},
                                                       {"mission0Done", 1},
                                                       {"mission1Goal", 1},
                                                       {"mission2Goal", 3},
                                                       {"missionsDrawn", 4}})
    Prefs::setInt(k, v);
  ASSERT_TRUE(world.loadSceneText(kTable));
  Missions& m = *Missions::Instance();
  EXPECT_TRUE(m.slots()[0].done);
  m.endRun();
  EXPECT_EQ(goalText(m, 0), "Collect 20 coins in one run");
  EXPECT_EQ(m.goalOf(m.slots()[0])->rewardAt(m.slots()[0].level), 100);
  EXPECT_EQ(goalText(m, 1), "Jump 5 times") << "goals not reached stay";
  EXPECT_EQ(Prefs::getInt("missionsDrawn", 0), 5);
  EXPECT_EQ(Prefs::getInt("mission0Level", 0), 1);
}

TEST(MissionsDraw, ASavedGoalThatIsNoEntryIsReportedAndDrawnAgain) {
  testing_support::TestWorld world("extras_missions_bad");
  Prefs::setInt("mission1Goal", 99);
  Prefs::setInt("mission1Progress", -4);
  ASSERT_TRUE(world.loadSceneText(kTable));
  Missions& m = *Missions::Instance();
  EXPECT_EQ(world.log().count("saved \"mission1Goal\" is 99, not an entry of the table"), 1);
  EXPECT_NE(m.goalOf(m.slots()[1]), nullptr);
  EXPECT_EQ(m.slots()[1].progress, 0);
  EXPECT_EQ(Prefs::getInt("mission1Goal", 0), 99) << "left as it is until the first save";
}

struct MissionsInPlay : ::testing::Test {
  MainSceneWorld w{"extras_missions"};
  Missions& missions() { return *Missions::Instance(); }
  Achievements& score() { return *Achievements::Instance(); }
};

TEST_F(MissionsInPlay, AGoalReachedPaysAtOnceAndGivesWayWhenTheRunEnds) {
  ASSERT_TRUE(w.launch());
  ASSERT_EQ(goalText(missions(), 0), "Collect 30 coins in one run");
  const int balance = Prefs::getInt("totalCoins", 0);
  w.startRun();
  w.world.step(10);
  score().increasePoints(29);
  w.world.step(2);
  EXPECT_FALSE(missions().slots()[0].done);
  EXPECT_EQ(missions().slots()[0].progress, 29);
  score().increasePoints(1);
  w.world.step(2);
  EXPECT_TRUE(missions().slots()[0].done);
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), balance + 100) << "paid at once";
  EXPECT_EQ(score().totalCoins, balance + 100) << "and into the balance the run will save";
  // Shown wherever the balance is: the score panel's TOTAL is not left at the old balance.
  EXPECT_EQ(score().lblScorePanelTotalCoins->text, std::to_string(balance + 100));
  EXPECT_EQ(score().lblMainMenuTotalCoins->text, std::to_string(balance + 100));
  EXPECT_EQ(Prefs::getInt("missionsCompleted", 0), 1);
  EXPECT_TRUE(w.shown("UI/MissionToast/Banner"));
  EXPECT_EQ(w.world.find("UI/MissionToast/Banner/Reward")->getComponent<eng::Text>()->text, "+100");
  AudioItem* fanfare = AudioController::Instance()->getAudoClip("UIMissionReached");
  ASSERT_TRUE(fanfare && fanfare->audioSource) << "the mission's sound is in the bank";
  EXPECT_GE(fanfare->audioSource->startedFrame(), eng::Time::frameCount() - 2) << "and heard";

  RunRecorder::Instance()->leaveRun();  // the run ends: saved as a game over saves it
  EXPECT_EQ(Prefs::getInt("totalCoins", 0), balance + 100 + 30)
      << "the reward is not counted twice";
  EXPECT_EQ(goalText(missions(), 0), "Beat 3 enemies") << "the next of the table";
  EXPECT_FALSE(missions().slots()[0].done);
  EXPECT_EQ(Prefs::getInt("mission0Goal", -1), 3);
  w.world.run(3.0);
  EXPECT_FALSE(w.shown("UI/MissionToast/Banner")) << "the toast goes after its time";
}

// In the bottom strip a toast lies over the menu's PLAY: the menu holds it, and one cut short
// there comes in full with the next run.
TEST_F(MissionsInPlay, TheMenuHoldsAToastAndTheNextRunShowsItInFull) {
  ASSERT_TRUE(w.launch());
  w.startRun();
  w.world.step(10);
  score().increasePoints(30);
  w.world.step(2);
  ASSERT_TRUE(w.shown("UI/MissionToast/Banner"));
  w.world.run(1.0);
  w.back();
  w.world.run(0.3);
  w.press("UI/PausePanel/MenuButton");
  w.world.step(2);
  ASSERT_EQ(w.state(), "OnOpeningScene");
  for (int i = 0; i < 60 * 4; ++i) {
    w.world.step();
    ASSERT_FALSE(w.shown("UI/MissionToast/Banner")) << "on the menu, " << i << " frames in";
  }
  w.startRun();
  w.world.run(2.3);
  EXPECT_TRUE(w.shown("UI/MissionToast/Banner")) << "its whole time in the next run";
  EXPECT_EQ(w.world.find("UI/MissionToast/Banner/Reward")->getComponent<eng::Text>()->text, "+100");
  w.world.run(0.5);
  EXPECT_FALSE(w.shown("UI/MissionToast/Banner"));
}

TEST_F(MissionsInPlay, PerRunProgressStartsAgainWhileCountsOverRunsGoOn) {
  ASSERT_TRUE(w.launch(
      {{"mission0Goal", 0}, {"mission1Goal", 1}, {"mission2Goal", 2}, {"mission2Progress", 4}}));
  ASSERT_EQ(goalText(missions(), 2), "Jump 15 times");
  w.startRun();
  w.world.run(1.0);
  score().increasePoints(12);
  const int coins = score().currentCoins;
  for (int j = 0; j < 2; ++j) {
    Controller::Instance()->doJump();
    w.world.run(1.2);
  }
  EXPECT_GE(missions().slots()[0].progress, coins) << "the run's coins, those on the track too";
  EXPECT_EQ(missions().slots()[2].progress, 6) << "4 saved before, 2 in this run";
  RunRecorder::Instance()->leaveRun();
  EXPECT_EQ(missions().slots()[0].progress, 0) << "coins in one run start again";
  EXPECT_EQ(Prefs::getInt("mission2Progress", 0), 6);
}

}  // namespace
