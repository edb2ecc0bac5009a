// The 3D score board: "SCORE" spelled from letter models, the saved total from digit models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "scoring/ScoreBoard.h"
#include "tests/support/TestWorld.h"

namespace {

// Digit models for 0, 1, 5, 8 only (others are missing on purpose); letters in mixed case,
// with two models named "e".
const char* kBoard = R"({"scene": "T", "objects": [
  {"name": "Board", "position": [10, 5, 20], "components": [
     {"type": "ScoreBoard", "letters": {"ref": "/Glyphs/Letters"},
      "numbers": [{"ref": "/Glyphs/Digits/0"}, {"ref": "/Glyphs/Digits/1"},
                  {"ref": "/Glyphs/Digits/5"}, {"ref": "/Glyphs/Digits/8"}]}],
   "children": [{"name": "letters"}, {"name": "score", "position": [0, -1, 0]}]},
  {"name": "Glyphs", "position": [0, 50, 0], "children": [
     {"name": "Letters", "children": [
        {"name": "S", "position": [1, 0, 0]}, {"name": "c", "position": [2, 0, 0]},
        {"name": "O", "position": [3, 0, 0]}, {"name": "r", "position": [4, 0, 0]},
        {"name": "E", "position": [5, 0, 0]}, {"name": "e", "position": [6, 0, 0]}]},
     {"name": "Digits", "children": [
        {"name": "0", "position": [1, 0, 0]}, {"name": "1", "position": [2, 0, 0]},
        {"name": "5", "position": [3, 0, 0]}, {"name": "8", "position": [4, 0, 0]}]}]}
]})";

// The name and local x of one child. Height and depth are left out, so the tests check those on a
// single model through its world position.
struct Placed {
  std::string name;
  float x;
};

// Lists the direct children only, in hierarchy order. Positions are local, so the board's own x of
// 10 does not enter the expected numbers.
std::vector<Placed> placed(eng::GameObject* root) {
  std::vector<Placed> out;
  for (eng::Transform* t : root->transform().children())
    out.push_back({t->gameObject()->name(), t->localPosition().x});
  return out;
}

// Order counts as well as content. The size check is fatal so that the loop cannot index past the
// shorter list, but it leaves only this helper: the calling test goes on.
void expectPlaced(eng::GameObject* root, const std::vector<Placed>& expected) {
  std::vector<Placed> got = placed(root);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, expected[i].name) << i;
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-5f) << i;
  }
}

TEST(ScoreBoard, SpellsScoreAndParksTheDigitModels) {
  testing_support::TestWorld world{"scoreboard"};
  world.loadSceneText(kBoard);
  world.step();
  ScoreBoard* board = world.find("Board")->getComponent<ScoreBoard>();
  // The scene text sets neither root on the component, so both must have been found through the
  // children named "letters" and "score".
  EXPECT_EQ(board->letterRoot.get(), world.find("Board/letters"));
  EXPECT_EQ(board->scoreRoot.get(), world.find("Board/score"));
  // The model was authored at x 3 under a parent at height 50. The world position is compared, so
  // parking has to cancel the parent's offset too.
  EXPECT_EQ(world.find("Glyphs/Digits/5")->transform().position(), glm::vec3(0, 0, -5000));
  // Names match without case; of the two "e" models the last copy is the one placed.
  expectPlaced(world.find("Board/letters"), {{"S(Clone)", 0.f},
                                             {"c(Clone)", -0.42f},
                                             {"O(Clone)", -0.84f},
                                             {"r(Clone)", -1.26f},
                                             {"e(Clone)", -1.68f}});
  // The last letter stands at 4 * -0.42 = -1.68 along the row. Its height and depth must be the
  // board's 5 and 20, which shows that the copy kept nothing of the glyphs' height of 50.
  eng::GameObject* e = world.find("Board/letters")->transform().child(4)->gameObject();
  EXPECT_NEAR(e->transform().position().y, 5.f, 1e-4f);
  EXPECT_NEAR(e->transform().position().z, 20.f, 1e-4f);
}

TEST(ScoreBoard, RefreshShowsTheSavedTotalAndSkipsDigitsWithoutAModel) {
  testing_support::TestWorld world{"scoreboard"};
  world.loadSceneText(kBoard);
  world.step();
  ScoreBoard* board = world.find("Board")->getComponent<ScoreBoard>();
  eng::GameObject* score = world.find("Board/score");

  board->RefreshScore();  // nothing saved: "0"
  world.step();
  expectPlaced(score, {{"0(Clone)", 0.f}});

  // A digit without a model takes no slot. In 81350 the 3 is dropped and the 5 moves up to the
  // third place at 2 * -0.25 = -0.5, so the row has four models and no gap.
  eng::Prefs::setInt("totalScore", 81350);  // no model for 3
  board->RefreshScore();
  world.step();  // the old digits go at the end of the frame
  expectPlaced(
      score, {{"8(Clone)", 0.f}, {"1(Clone)", -0.25f}, {"5(Clone)", -0.5f}, {"0(Clone)", -0.75f}});
  // A missing digit is reported as null, not as some other model.
  EXPECT_EQ(board->getNumber("3"), nullptr);
  // The board's height of 5 plus the score row's local -1 gives 4.
  eng::GameObject* eight = score->transform().child(0)->gameObject();
  EXPECT_NEAR(eight->transform().position().y, 4.f, 1e-4f) << "on the score row of the board";
}

TEST(ScoreBoard, ABoardWithoutItsChildrenSaysSoAndShowsNothing) {
  testing_support::TestWorld world{"scoreboard"};
  world.loadSceneText(
      R"({"scene": "T", "objects": [{"name": "Bare", "components": [{"type": "ScoreBoard"}]}]})");
  world.step();
  EXPECT_TRUE(world.log().contains("needs the children \"score\" and \"letters\""));
  // With no row to fill, the refresh has to return quietly. Nothing is compared afterwards: the
  // test passes if this call and the frame after it run through.
  world.find("Bare")->getComponent<ScoreBoard>()->RefreshScore();
  world.step();
}

}  // namespace
