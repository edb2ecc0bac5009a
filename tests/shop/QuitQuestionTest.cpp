// The quit question end to end: the back key in the opening scene opens the dialog through the
// coordinator, and the answer, pressed on the dialog's buttons, quits or goes back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "base/GameGlobals.h"
#include "game_flow/GameOptions.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

namespace {

using shop_test::tap;
using testing_support::TestWorld;

class QuitQuestionTest : public ::testing::Test {
 protected:
  QuitQuestionTest() { GameOptions::get() = GameOptions{}; }
  void SetUp() override {
    ASSERT_TRUE(world.loadSceneText(R"({"scene": "Q", "objects": [
      {"name": "Game", "components": [{"type": "GameGlobals",
        "highScorePanel": {"ref": "/HighScorePanel"},
        "openingSceneState": {"ref": "/States/OnOpeningScene"}}]},
      {"name": "HighScorePanel"},
      {"name": "States", "children": [
        {"name": "OnOpeningScene", "components": [{"type": "GameState"}]}]},)" +
                                    shop_test::canvas(shop_test::dialogNode()) + "," +
                                    shop_test::kSoundBank + "]}"));
    world.step();
    globals = GameGlobals::Instance();
    ASSERT_NE(globals, nullptr);
    globals->checkAutoStart();
    ASSERT_EQ(globals->currentGameState, "OnOpeningScene");
  }
  // One press of the back key: down for a frame, then up.
  void pressBack() {
    world.pressKey("Escape");
    world.step();
    world.releaseKey("Escape");
    world.step();
  }
  bool asked() { return world.find("UI/Dialog/Panel")->activeInHierarchy(); }

  TestWorld world{"quit_question"};
  GameGlobals* globals = nullptr;
};

TEST_F(QuitQuestionTest, BackAsksNoKeepsTheGameAndBackWorksAgainAtOnceYesQuits) {
  pressBack();
  ASSERT_TRUE(asked());
  EXPECT_EQ(world.find("UI/Dialog/Panel/Box/Message")->getComponent<eng::Text>()->text,
            "Are you sure you want to quit?");
  EXPECT_TRUE(world.find("UI/Dialog/Panel/Box/YesButton")->activeInHierarchy());
  EXPECT_TRUE(world.find("UI/Dialog/Panel/Box/NoButton")->activeInHierarchy());
  EXPECT_FALSE(world.find("UI/Dialog/Panel/Box/OkButton")->activeInHierarchy());
  EXPECT_FALSE(world.log().contains("quit question")) << "a scene with a dialog asks";

  world.run(0.3);  // the question pops in; the back key's 50-frame delay is still running
  ASSERT_GT(globals->backButtonDelay, 0);
  tap(world, "UI/Dialog/Panel/Box/NoButton");
  EXPECT_FALSE(world.engine().quitRequested());
  EXPECT_EQ(globals->currentGameState, "OnOpeningScene");
  EXPECT_EQ(globals->backButtonDelay, 0);
  world.run(0.4);
  EXPECT_FALSE(asked());

  pressBack();  // well within 50 frames of the first press
  ASSERT_TRUE(asked()) << "No lets the back key act again at once";
  world.run(0.3);
  tap(world, "UI/Dialog/Panel/Box/YesButton");
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(QuitQuestionTest, BackWhileTheQuestionIsOpenAnswersNoAndClosesIt) {
  pressBack();
  ASSERT_TRUE(asked());
  world.run(1.0);  // past the 50 frames of the first press
  pressBack();
  EXPECT_FALSE(world.engine().quitRequested());
  EXPECT_EQ(globals->backButtonDelay, 0) << "the No answer frees the back key";
  world.run(0.4);
  EXPECT_FALSE(asked()) << "closed";
  pressBack();
  EXPECT_TRUE(asked()) << "and the next press asks again";
}

TEST_F(QuitQuestionTest, TheAnswerOutlivingTheCoordinatorIsIgnored) {
  pressBack();
  ASSERT_TRUE(asked());
  world.engine().destroy(world.find("Game"));
  world.step();
  tap(world, "UI/Dialog/Panel/Box/YesButton");
  EXPECT_FALSE(world.engine().quitRequested());
}

}  // namespace
