// The shop in the game's main scene: the menu's SHOP button opens it over the menu with the
// balance and three previews drawn through the preview camera, the close button hides it, and
// a character chosen there runs the next run.
#include <gtest/gtest.h>

#include "base/GameGlobals.h"
#include "game_flow/GameOptions.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "runner/Controller.h"
#include "shop/ShopWindow.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

namespace {

using shop_test::tap;

class MainSceneShopTest : public ::testing::Test {
 protected:
  // The options are shared through get(), so they are put back to their defaults before a scene
  // loads, or values set by an earlier test in the same process would carry over.
  MainSceneShopTest() { GameOptions::get() = GameOptions{}; }
  // Loading is a separate call and not part of SetUp, so that a test can store values such as the
  // coin balance before the scene reads them.
  void load() {
    ASSERT_TRUE(world.loadScene("Main"));
    world.run(0.5);
    ASSERT_TRUE(world.find("UI/Menu")->activeInHierarchy());
  }
  bool shown(const std::string& path) { return world.find(path)->activeInHierarchy(); }
  // Finds the worn character by structure: the name of the first child of the player's Root that
  // has an "SP" below it. Without a Root, or without such a child, the result is empty.
  std::string wearing() {
    eng::GameObject* root = Controller::Instance()->player->findChild("playerController/Root");
    for (eng::Transform* t : root ? root->transform().children() : std::vector<eng::Transform*>{})
      if (t->find("SP")) return t->gameObject()->name();
    return "";
  }
  testing_support::TestWorld world{"shop_main_scene_shop"};
};

TEST_F(MainSceneShopTest, TheShopButtonOpensTheShopAndTheCloseButtonHidesIt) {
  load();
  EXPECT_FALSE(shown("UI/Shop/Window"));
  tap(world, "UI/Menu/ShopButton");
  ASSERT_TRUE(shown("UI/Shop/Window"));
  EXPECT_EQ(world.find("UI/Shop/Window/Balance/Value")->getComponent<eng::Text>()->text, "700");
  // With 700 coins this opens an OK dialog, which stays open while the frame is built below. The
  // check on uiIndex needs it there.
  tap(world, "UI/Shop/Window/Characters/Ferno/BuySelectButton");  // too dear: says so
  world.run(0.3);

  // The three models go to the preview camera's pass, none to the world's.
  eng::SceneRenderer renderer;
  renderer.setUiSystem(&world.ui());
  eng::FrameDrawList list;
  const glm::vec2 screen = world.ui().screenSize();
  renderer.build(world.engine(), list, static_cast<int>(screen.x), static_cast<int>(screen.y));
  ASSERT_TRUE(list.overlay.active);
  for (const char* name : {"Zed", "Tovo", "Ferno"}) {
    SCOPED_TRACE(name);
    // For Zed the path ends in Characters/Zed/Turntable/ZedModel/Root/Hips/Spine/Head, so the name
    // goes in twice.
    eng::GameObject* head = world.find(std::string("UI/Shop/Window/Characters/") + name +
                                       "/Turntable/" + name + "Model/Root/Hips/Spine/Head");
    ASSERT_NE(head, nullptr);
    const eng::Mesh* mesh = head->getComponent<eng::MeshRenderer>()->mesh();
    bool over = false;
    // Compares mesh pointers, so the very mesh of this head has to be in the overlay list.
    for (const eng::MeshDraw& d : list.overlay.meshes) over = over || d.mesh == mesh;
    EXPECT_TRUE(over) << "the head is drawn over the window";
  }
  // The matrix's fourth column holds the translation, so this reads each mesh's height in the
  // world.
  for (const eng::MeshDraw& d : list.meshes)
    EXPECT_GT(d.world[3].y, -100.f) << "nothing of the shop stage lies in the world pass";
  // uiIndex marks the overlay's place among the interface draws. Being below the size, it leaves
  // at least one draw to come after the previews.
  EXPECT_LT(list.overlay.uiIndex, list.ui.size()) << "the dialog is drawn over the previews";
  // The dialog is answered and given 0.4 s to pop out, so that it no longer lies over the close
  // button.
  tap(world, "UI/Dialog/Panel/Box/OkButton");
  world.run(0.4);

  tap(world, "UI/Shop/Window/CloseButton");
  EXPECT_FALSE(shown("UI/Shop/Window"));
  EXPECT_TRUE(shown("UI/Menu"));
  tap(world, "UI/Menu/PlayButton");
  EXPECT_EQ(GameGlobals::Instance()->currentGameState, "OnGameRunning");
}

TEST_F(MainSceneShopTest, ACharacterBoughtAndChosenInTheShopRunsTheNextRun) {
  // Must come before load(), so that the scene starts with this balance.
  eng::Prefs::setInt("totalCoins", 1300);
  load();
  EXPECT_EQ(wearing(), "Zed");
  tap(world, "UI/Menu/ShopButton");
  // The same button serves both passes, each confirmed with Yes. The first pass pays 1200 (1300 -
  // 1200 = 100) and the second only selects, so a final balance of 100 also proves that selecting
  // costs nothing.
  for (int i = 0; i < 2; ++i) {  // buy, then select
    tap(world, "UI/Shop/Window/Characters/Tovo/BuySelectButton");
    world.run(0.3);
    tap(world, "UI/Dialog/Panel/Box/YesButton");
    world.run(0.4);
  }
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 100);
  EXPECT_EQ(wearing(), "Tovo");
  EXPECT_EQ(world.find("UI/Menu/Coins/Value")->getComponent<eng::Text>()->text, "100");
  tap(world, "UI/Shop/Window/CloseButton");
  tap(world, "UI/Menu/PlayButton");
  // A second of running shows that the start of the run does not put the default character back.
  world.run(1.0);
  EXPECT_EQ(GameGlobals::Instance()->currentGameState, "OnGameRunning");
  EXPECT_EQ(wearing(), "Tovo");
  EXPECT_NE(world.find("Player/playerController/Root/Tovo/SP"), nullptr);
}

}  // namespace
