// The game's own scene wires the score keeper: every label is set, a run scores on the HUD, the
// end of the run saves the totals and starts the count-down, and the board spells the total.
#include <gtest/gtest.h>

#include "game_flow/GameGlobals.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "scoring/Achievements.h"
#include "scoring/ScoreBoard.h"
#include "tests/support/TestWorld.h"

namespace {

std::string text(testing_support::TestWorld& w, const std::string& path) {
  eng::GameObject* o = w.find(path);
  return o && o->getComponent<eng::Text>() ? o->getComponent<eng::Text>()->text : "<missing>";
}

TEST(MainSceneScoring, ARunScoresOnTheHudAndItsEndSavesAndCountsDown) {
  testing_support::TestWorld world{"scoring-main"};
  ASSERT_TRUE(world.loadScene("Main"));
  world.step(5);
  EXPECT_FALSE(world.log().contains("Achievements on")) << "every label is set";
  EXPECT_FALSE(world.log().contains("ScoreBoard on"));
  Achievements* a = Achievements::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GameGlobals::Instance()->achievements.get(), a);
  EXPECT_EQ(text(world, "UI/Menu/Best/Value"), "100") << "the first start's high score";
  EXPECT_EQ(text(world, "UI/Menu/Coins/Value"), "700");
  EXPECT_EQ(world.find("ScoreBoard/letters")->transform().childCount(), 5);
  EXPECT_EQ(world.find("ScoreBoard/score")->transform().childCount(), 1) << "total score 0";

  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  world.run(3.0);
  ASSERT_TRUE(GameGlobals::Instance()->isInGamePlay());
  const int score = a->currentScore;
  EXPECT_GT(score, 20) << "distance points while running (one per 0.08 s)";
  EXPECT_EQ(text(world, "UI/HUD/Score"), std::to_string(score));

  const int coins = a->currentCoins;
  world.find("States/onGameOver")->getComponent<GameState>()->ExecuteAll();
  EXPECT_EQ(eng::Prefs::getInt("totalScore", 0), score + 2 * coins);
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 700 + coins);
  EXPECT_FALSE(a->scoring.running()) << "the count-down waits for the panel to slide in";
  world.run(0.7);
  EXPECT_TRUE(a->scoring.running());
  EXPECT_TRUE(world.find("UI/GameOverPanel")->activeSelf());

  world.find("States/BackToMenu")->getComponent<GameState>()->ExecuteAll();
  world.step(2);
  EXPECT_FALSE(a->scoring.running()) << "leaving the panel stops the count-down";
  EXPECT_EQ(a->totalScore, score + 2 * coins) << "reloaded by the reset";
  EXPECT_EQ(text(world, "UI/Menu/TotalScore/Value"), std::to_string(score + 2 * coins));
  EXPECT_EQ(world.find("ScoreBoard/score")->transform().childCount(),
            static_cast<int>(std::to_string(score + 2 * coins).size()));
}

}  // namespace
