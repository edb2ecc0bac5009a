// The game's own menu: the sound switch and the quit question as the main scene wires them.
#include <gtest/gtest.h>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "game_flow/GameOptions.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "shop/DialogWindow.h"
#include "shop/ToggleButton.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

namespace {

using shop_test::tap;

class MainSceneTest : public ::testing::Test {
 protected:
  MainSceneTest() { GameOptions::get() = GameOptions{}; }
  void SetUp() override {
    ASSERT_TRUE(world.loadScene("Main"));
    world.run(0.5);
    ASSERT_TRUE(world.find("UI/Menu")->activeInHierarchy());
  }
  // False also stands for a sound the bank does not have. The sound test first expects the
  // ambience to play, so its later EXPECT_FALSE cannot pass on a missing item.
  bool playing(const char* sound) {
    AudioItem* item = AudioController::Instance()->getAudoClip(sound);
    return item && item->audioSource.get()->isPlaying();
  }
  // The object's rectangle in pixels at the current screen size. The path must name an existing
  // object with a RectTransform, as neither is checked.
  eng::PixelRect rect(const std::string& path) {
    return world.find(path)->getComponent<eng::RectTransform>()->screenRect(
        world.ui().screenSize());
  }
  testing_support::TestWorld world{"shop_main_scene"};
};

TEST_F(MainSceneTest, TheSoundSwitchStartsFromTheFirstStartValueAndMutesTheBank) {
  ToggleButton* sound = world.find("UI/Menu/SoundToggle")->getComponent<ToggleButton>();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->toggleState) << "the first start stores \"audio\" = 1";
  EXPECT_TRUE(playing("AmbianceJungle")) << "its on list unmuted the game";
  tap(world, "UI/Menu/SoundToggle");
  EXPECT_FALSE(sound->toggleState);
  // The fallback of -1 is neither on nor off, so a key that was never written fails here instead
  // of passing as 0.
  EXPECT_EQ(eng::Prefs::getInt("audio", -1), 0);
  world.run(1.0);  // the ambience fades out
  EXPECT_FALSE(playing("AmbianceJungle"));
  tap(world, "UI/Menu/SoundToggle");
  EXPECT_EQ(eng::Prefs::getInt("audio", -1), 1);
  EXPECT_TRUE(playing("AmbianceJungle")) << "the key was 1 before muteGame(false) ran";
  EXPECT_FALSE(world.find("UI/Dialog/Panel")->activeInHierarchy()) << "the dialog starts hidden";
}

TEST_F(MainSceneTest, BackOnTheMenuAsksToQuitAndNoClosesTheQuestion) {
  // The key is held over one full frame before its release, so that the step sees it down.
  world.pressKey("Escape");
  world.step();
  world.releaseKey("Escape");
  ASSERT_TRUE(world.find("UI/Dialog/Panel")->activeInHierarchy());
  EXPECT_EQ(world.find("UI/Dialog/Panel/Box/Message")->getComponent<eng::Text>()->text,
            "Are you sure you want to quit?");
  world.run(0.3);
  // Popped in, the box lies inside the window and holds both buttons.
  const glm::vec2 screen = world.ui().screenSize();
  // Taken only after the 0.3 s run, when the 0.25 s pop-in is over. The box is compared with the
  // screen's left and right edges only, while each button is checked against all four edges of the
  // box.
  const eng::PixelRect box = rect("UI/Dialog/Panel/Box");
  EXPECT_GT(box.x, 0.f);
  EXPECT_LT(box.x + box.width, screen.x);
  for (const char* b : {"UI/Dialog/Panel/Box/YesButton", "UI/Dialog/Panel/Box/NoButton"}) {
    // A rectangle stores its corner and size, so the far edge is the sum: a button at x 100 that
    // is 200 wide ends at 300, which may touch the box's edge but not pass it.
    const eng::PixelRect r = rect(b);
    EXPECT_GE(r.x, box.x) << b;
    EXPECT_LE(r.x + r.width, box.x + box.width) << b;
    EXPECT_GE(r.y, box.y) << b;
    EXPECT_LE(r.y + r.height, box.y + box.height) << b;
  }
  tap(world, "UI/Dialog/Panel/Box/NoButton");
  // Long enough for the pop-out to end, since the panel stays active until then and would still
  // cover the Play button tapped below.
  world.run(0.4);
  EXPECT_FALSE(world.find("UI/Dialog/Panel")->activeInHierarchy());
  // Hiding the panel alone would not prove the answer was No, so the quit request and the game
  // state are checked as well.
  EXPECT_FALSE(world.engine().quitRequested());
  EXPECT_EQ(GameGlobals::Instance()->currentGameState, "OnOpeningScene");
  tap(world, "UI/Menu/PlayButton");  // the panel no longer covers the menu
  EXPECT_EQ(GameGlobals::Instance()->currentGameState, "OnGameRunning");
}

}  // namespace
