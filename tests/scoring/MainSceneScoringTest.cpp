// The game's own scene wires the score keeper: every label is set, a run scores on the HUD, the
// end of the run saves the totals and starts the count-down, and the board spells the total.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "best_runs/BestRuns.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scoring/Achievements.h"
#include "scoring/ScoreBoard.h"
#include "tests/support/TestWorld.h"

namespace {

// A missing object or text component gives "<missing>", so a comparison fails with a readable
// message instead of reading through a null pointer.
std::string text(testing_support::TestWorld& w, const std::string& path) {
  eng::GameObject* o = w.find(path);
  return o && o->getComponent<eng::Text>() ? o->getComponent<eng::Text>()->text : "<missing>";
}

// Follows one run through the real scene, from menu to play, game over and back. Score and coins
// are compared with values read during play, since the number of points and pickups depends on the
// track.
TEST(MainSceneScoring, ARunScoresOnTheHudAndItsEndSavesAndCountsDown) {
  testing_support::TestWorld world{"scoring-main"};
  ASSERT_TRUE(world.loadScene("Main"));
  // Labels are checked only after a few frames, when the components have started and reported what
  // they lack.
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
  // Three seconds hold at most about 37 points at one per 0.08 s; 20 leaves room for the start of
  // the run.
  EXPECT_GT(score, 20) << "distance points while running (one per 0.08 s)";
  EXPECT_EQ(text(world, "UI/HUD/Score"), std::to_string(score));

  // Kept before the game over state runs, so the expected totals rest on what the run itself
  // collected.
  const int coins = a->currentCoins;
  world.find("States/onGameOver")->getComponent<GameState>()->ExecuteAll();
  // The saved total was 0, so it now equals this run alone. A score of 37 with 5 coins would give
  // 47 points and a balance of 705.
  EXPECT_EQ(eng::Prefs::getInt("totalScore", 0), score + 2 * coins);
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 700 + coins);
  EXPECT_FALSE(a->scoring.running()) << "the count-down waits for the panel to slide in";
  // The count-down is still off straight after the state runs and has begun 0.7 s later.
  world.run(0.7);
  EXPECT_TRUE(a->scoring.running());
  EXPECT_TRUE(world.find("UI/GameOverPanel")->activeSelf());

  world.find("States/BackToMenu")->getComponent<GameState>()->ExecuteAll();
  world.step(2);
  EXPECT_FALSE(a->scoring.running()) << "leaving the panel stops the count-down";
  EXPECT_EQ(a->totalScore, score + 2 * coins) << "reloaded by the reset";
  EXPECT_EQ(text(world, "UI/Menu/TotalScore/Value"), std::to_string(score + 2 * coins));
  // The board holds one child for each decimal digit of the total.
  EXPECT_EQ(world.find("ScoreBoard/score")->transform().childCount(),
            static_cast<int>(std::to_string(score + 2 * coins).size()));
}

}  // namespace

namespace {

// The world x extent of one placed letter or digit: the union of its segments' boxes.
std::pair<float, float> extentX(eng::GameObject& glyph) {
  // Starting with the limits reversed lets the first segment set both. A glyph without any mesh
  // returns them unchanged, with the low end above the high end.
  float lo = 1e9f, hi = -1e9f;
  for (eng::Transform* seg : glyph.transform().children()) {
    auto* mesh = seg->gameObject()->getComponent<eng::MeshRenderer>();
    if (!mesh) continue;
    const glm::vec3 c = seg->position();
    // The absolute value keeps the width positive when a parent mirrors the glyph. A size of 2 at
    // a scale of -0.5 gives a half width of 0.5, so a centre at 3 spans 2.5 to 3.5.
    const float half = 0.5f * mesh->size.x * std::fabs(seg->lossyScale().x);
    // A glyph faces the track, so its local x runs along world x (either way round).
    lo = std::min(lo, c.x - half);
    hi = std::max(hi, c.x + half);
  }
  return {lo, hi};
}

void expectApart(eng::GameObject* row, const char* what) {
  ASSERT_NE(row, nullptr);
  std::vector<std::pair<float, float>> spans;
  for (eng::Transform* g : row->transform().children()) spans.push_back(extentX(*g->gameObject()));
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    EXPECT_LT(spans[i - 1].second, spans[i].first - 0.05f)
        << what << " " << i << " touches the one before";
}

}  // namespace

TEST(MainSceneScoring, TheScoreBoardsLettersAndDigitsStandApart) {
  testing_support::TestWorld world{"scoreboard-main"};
  // Both values are saved before the scene loads, so the board is built from this total of five
  // digits.
  eng::Prefs::setInt("firstStart", 1);
  eng::Prefs::setInt("totalScore", 12345);
  ASSERT_TRUE(world.loadScene("Main"));
  world.step(2);
  ASSERT_EQ(world.find("ScoreBoard/score")->transform().childCount(), 5);
  expectApart(world.find("ScoreBoard/letters"), "letter");
  expectApart(world.find("ScoreBoard/score"), "digit");
}

TEST(MainSceneScoring, TheHighScoreBannerSlidesInNearTheBestAndWhollyOutOnceBeaten) {
  testing_support::TestWorld world{"banner-main"};
  world.setScreenSize(540, 960);
  eng::Prefs::setInt("firstStart", 1);
  eng::Prefs::setInt("tutorial", 1);  // a returning player: no tutorial locks the score
  eng::Prefs::setInt("highscore", 400);
  ASSERT_TRUE(world.loadScene("Main"));
  world.step();
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  eng::GameObject* banner = world.find("UI/HUD/HighScoreAlert");
  auto rect = [&] {
    return banner->getComponent<eng::RectTransform>()->screenRect(world.ui().screenSize());
  };
  Achievements* a = Achievements::Instance();
  world.run(0.6);  // within 450 of the best from the start: it comes in
  ASSERT_TRUE(banner->activeInHierarchy());
  EXPECT_GE(rect().y, 0.f) << "wholly on screen";
  a->currentScore = 401;  // beaten
  world.run(0.6);
  EXPECT_LE(rect().y + rect().height, 0.f) << "wholly above the top edge";
}

// One score wherever a player sees it: a first run that ends on 97 points and 25 coins scores
// 147, and the menu's BEST, LAST RUN, the best-runs board and the saved best all say 147; the
// HUD counted down to the best with the coins counted in.
TEST(MainSceneScoring, TheBestIsTheRunsScoreWithItsCoinsAsTheLastRunAndTheBoardSayIt) {
  testing_support::TestWorld world{"one-score"};
  world.setScreenSize(540, 960);
  ASSERT_TRUE(world.loadScene("Main"));
  world.step();
  EXPECT_EQ(text(world, "UI/Menu/Best/Value"), "100") << "the first start's best";
  eng::Prefs::setInt("tutorial", 1);
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  world.run(1.0);
  Achievements* a = Achievements::Instance();
  a->currentScore = 40;
  a->currentCoins = 25;
  world.step(2);
  EXPECT_EQ(text(world, "UI/HUD/HighScoreAlert/Count"),
            std::to_string(100 - (a->currentScore + 50)))
      << "the best minus the score the run would end with now";
  a->currentScore = 97;
  world.find("States/onGameOver")->getComponent<GameState>()->ExecuteAll();
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 147);
  EXPECT_EQ(eng::Prefs::getInt("lastRunScore", 0), 147);
  EXPECT_EQ(BestRuns::Instance()->runs().at(0).score, 147);
  EXPECT_TRUE(world.find("UI/GameOverPanel/NewBest")->activeSelf());
  EXPECT_EQ(text(world, "UI/GameOverPanel/NewBest/Text"), "NEW BEST  +47");
  world.find("States/BackToMenu")->getComponent<GameState>()->ExecuteAll();
  world.step(2);
  EXPECT_EQ(text(world, "UI/Menu/Best/Value"), "147");
  EXPECT_NE(text(world, "UI/Menu/LastRun").find(">147<"), std::string::npos)
      << text(world, "UI/Menu/LastRun");
}

// A save from before the best counted the coins: its board's best run is the best.
TEST(MainSceneScoring, ABestBelowTheBoardsBestRunIsRaisedToIt) {
  testing_support::TestWorld world{"one-score-old-save"};
  eng::Prefs::setInt("firstStart", 1);
  eng::Prefs::setInt("highscore", 100);
  eng::Prefs::setInt("bestRun0Score", 147);
  eng::Prefs::setInt("bestRun0Distance", 300);
  eng::Prefs::setInt("bestRun0Day", 20000);
  ASSERT_TRUE(world.loadScene("Main"));
  world.step();
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 147);
  EXPECT_EQ(text(world, "UI/Menu/Best/Value"), "147");
}
