// The character shop on the game's own shop window (ui/shop) beside a runner: the entries found
// at creation with their saved state, labels and buttons, buying and selecting through the
// dialog, the balance, and the runner dressed in the chosen character at once and at each reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "shop/ShopWindow.h"
#include "shop/ShopWindowCharacterItem.h"
#include "tests/runner/RunnerFixture.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

namespace {

using shop_test::tap;
using testing_support::TestWorld;

const char* const kCards = "UI/Shop/Window/Characters/";
const char* const kNames[] = {"Zed", "Tovo", "Ferno"};

// Beside the runner: the score keeper, the shop and the dialog under one canvas, and the
// interface sounds the shop and the dialog play.
std::string extras() {
  return std::string(R"(,
  {"name": "Score", "components": [{"type": "Achievements"}]},
  {"name": "Audio", "components": [{"type": "AudioController", "UiEffetcsRoot": {"ref": "/Audio/ui"}}],
   "children": [{"name": "ui", "components": [
     {"type": "AudioSource", "clip": "UIQuestion"}, {"type": "AudioSource", "clip": "UITap"},
     {"type": "AudioSource", "clip": "UIError"}, {"type": "AudioSource", "clip": "PowerupLetterStep"},
     {"type": "AudioSource", "clip": "UICharacterUnlock"}]}]},
  )") + shop_test::canvas(R"({"template": "ui/shop", "name": "Shop"},)" + shop_test::dialogNode());
}

using Saved = std::vector<std::pair<std::string, int>>;

class ShopWindowTest : public ::testing::Test {
 protected:
  // Loads the world on this balance and further saved values, as a launch of the game finds them.
  void launch(int totalCoins, const Saved& more = {}) {
    eng::Prefs::setInt("tutorial", 1);
    eng::Prefs::setInt("totalCoins", totalCoins);
    for (const auto& [k, v] : more) eng::Prefs::setInt(k, v);
    runner = runner_fixture::startRun(world, extras());
    ASSERT_NE(runner, nullptr);
    shop = ShopWindow::Instance();
    ASSERT_NE(shop, nullptr);
    shop->openShopWindow();
    world.step();
  }
  ShopWindowCharacterItem* item(int id) { return shop->getCharacterItem(id); }
  std::string caption(int id) { return item(id)->buySelectButtonText->text; }
  eng::Color colour(int id) { return item(id)->buySelectButtonImage->color; }
  std::string text(const std::string& path) {
    return world.find(path)->getComponent<eng::Text>()->text;
  }
  bool shown(const std::string& path) { return world.find(path)->activeInHierarchy(); }
  bool playing(const std::string& sound) {
    AudioItem* a = AudioController::Instance()->getAudoClip(sound);
    return a && a->audioSource.get()->isPlaying();
  }
  // Presses an entry's button and lets the question pop in.
  void press(int id) {
    tap(world, kCards + std::string(kNames[id]) + "/BuySelectButton");
    world.run(0.3);
  }
  void answer(const char* button) {
    tap(world, std::string("UI/Dialog/Panel/Box/") + button);
    world.run(0.4);
  }
  std::string message() { return text("UI/Dialog/Panel/Box/Message"); }
  // The character the runner wears: the model node that holds the magnet's "SP".
  std::string wearing() {
    eng::GameObject* root = runner->player->findChild("playerController/Root");
    if (!root) return "<no model>";
    for (eng::Transform* t : root->transform().children())
      if (t->find("SP")) return t->gameObject()->name();
    return "<no SP>";
  }

  TestWorld world{"shop_window"};
  Controller* runner = nullptr;
  ShopWindow* shop = nullptr;
};

const eng::Color kSelected{14 / 255.f, 188 / 255.f, 22 / 255.f, 1.f};
const eng::Color kSelect{73 / 255.f, 195 / 255.f, 1.f, 1.f};

TEST_F(ShopWindowTest, EntriesComeInSceneOrderWithTheirSavedStateLabelsAndButtons) {
  launch(1500, {{"character2_unlocked", 1}});  // Ferno bought on an earlier launch
  ASSERT_EQ(shop->characters.size(), 3u);
  const eng::Color authored = colour(1);
  for (int id = 0; id < 3; ++id) {
    SCOPED_TRACE(kNames[id]);
    EXPECT_EQ(item(id)->characterID, id);
    EXPECT_EQ(item(id)->characterName, kNames[id]);
    EXPECT_EQ(text(kCards + std::string(kNames[id]) + "/Name"), kNames[id]);
  }
  EXPECT_EQ(text(std::string(kCards) + "Zed/Price"), "FREE");
  EXPECT_EQ(text(std::string(kCards) + "Tovo/Price"), "1200");
  EXPECT_EQ(text(std::string(kCards) + "Ferno/Price"), "4000");
  EXPECT_EQ(text("UI/Shop/Window/Balance/Value"), "1500");

  EXPECT_TRUE(item(0)->unlocked) << "free counts as bought";
  EXPECT_FALSE(item(1)->unlocked);
  EXPECT_TRUE(item(2)->unlocked) << "bought on an earlier launch";
  EXPECT_EQ(shop->getSelectedCharacter(), item(0)) << "no saved choice: the first entry";
  EXPECT_EQ(caption(0), "SELECTED");
  EXPECT_EQ(colour(0), kSelected);
  EXPECT_EQ(caption(1), "BUY") << "a locked entry keeps its authored button";
  EXPECT_EQ(caption(2), "SELECT");
  EXPECT_EQ(colour(2), kSelect);
  EXPECT_FALSE(authored == kSelect || authored == kSelected);
  EXPECT_EQ(wearing(), "Zed");

  // The previews idle on the shop's layer; the entries' models are the characters' own.
  for (int id = 0; id < 3; ++id) {
    eng::GameObject* m = item(id)->characterMesh.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->findChild("Root/Hips/Spine/Head")->layer(), 5);
    EXPECT_EQ(m->getComponent<eng::Animator>()->currentState(), "shopIdle");
    EXPECT_NE(m->findChild(std::string("Root/") + kNames[id] + "/SP"), nullptr);
  }
  EXPECT_TRUE(shop->getCharacterItem(3) == nullptr && shop->getCharacterItem(-1) == nullptr);
}

TEST_F(ShopWindowTest, BuyingAfterYesSpendsThePriceAndTheButtonReadsSelect) {
  launch(2000);
  press(1);
  EXPECT_EQ(message(), "Are you sure you want to buy this character ?");
  EXPECT_TRUE(shown("UI/Dialog/Panel/Box/YesButton") && shown("UI/Dialog/Panel/Box/NoButton"));
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 2000) << "nothing is spent before the answer";
  tap(world, "UI/Dialog/Panel/Box/YesButton");
  EXPECT_TRUE(playing("PowerupLetterStep"));
  world.run(0.4);
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 800);
  EXPECT_EQ(eng::Prefs::getInt("character1_unlocked", 0), 1);
  EXPECT_EQ(Achievements::Instance()->totalCoins, 800) << "the score keeper reloaded";
  EXPECT_EQ(text("UI/Shop/Window/Balance/Value"), "800");
  EXPECT_TRUE(item(1)->unlocked);
  EXPECT_EQ(caption(1), "SELECT");
  EXPECT_EQ(colour(1), kSelect);
  EXPECT_EQ(eng::Prefs::getInt("selected_character", 0), 0) << "bought, not chosen";
  EXPECT_EQ(wearing(), "Zed");

  // Pressed again, the entry asks to be selected: buying it twice is not on offer.
  press(1);
  EXPECT_EQ(message(), "Are you sure you want to select this character ?");
  answer("NoButton");
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 800);
  EXPECT_EQ(wearing(), "Zed") << "declining changes nothing";
}

TEST_F(ShopWindowTest, TheExactPriceLeavesNothingAndASecondYesChargesNoMore) {
  launch(1200);
  press(1);
  // Both answers of an impatient double press arrive while the dialog pops out.
  tap(world, "UI/Dialog/Panel/Box/YesButton");
  tap(world, "UI/Dialog/Panel/Box/YesButton");
  world.run(0.4);
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 0);
  EXPECT_EQ(caption(1), "SELECT");
}

// A runner the balance does not reach looks out of reach: its button dimmed with the coins
// missing and its price against the balance; pressed, it still says so and spends nothing.
TEST_F(ShopWindowTest, TooFewCoinsDimTheButtonWithTheCoinsMissingAndPressingSaysNo) {
  launch(10);
  const eng::Color dimmed = item(2)->unaffordableColor;
  for (int id : {1, 2}) {
    SCOPED_TRACE(kNames[id]);
    EXPECT_EQ(caption(id), "NEED " + std::to_string(item(id)->characterPrice - 10));
    EXPECT_EQ(colour(id), dimmed);
    EXPECT_EQ(text(kCards + std::string(kNames[id]) + "/Price"),
              "<color=#FF8A80>10</color> / " + std::to_string(item(id)->characterPrice));
  }
  EXPECT_EQ(caption(0), "SELECTED") << "a free runner is never out of reach";
  press(2);
  EXPECT_EQ(message(), "No enough coins to buy this character");
  EXPECT_TRUE(shown("UI/Dialog/Panel/Box/OkButton"));
  EXPECT_FALSE(shown("UI/Dialog/Panel/Box/YesButton"));
  EXPECT_TRUE(playing("UIError"));
  answer("OkButton");
  EXPECT_FALSE(shown("UI/Dialog/Panel"));
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 10);
  EXPECT_EQ(eng::Prefs::getInt("character2_unlocked", 0), 0);
  EXPECT_FALSE(item(2)->unlocked);
  EXPECT_EQ(caption(2), "NEED 3990");

  // Within reach once the balance grows (the shop shown again): the authored button and the
  // price alone.
  eng::Prefs::setInt("totalCoins", 5000);
  Achievements::Instance()->Reset();
  shop->openShopWindow();
  EXPECT_EQ(caption(2), "BUY");
  EXPECT_FALSE(colour(2) == dimmed);
  EXPECT_EQ(text(std::string(kCards) + "Ferno/Price"), "4000");
  // Declining a purchase that the coins would cover changes nothing either.
  press(2);
  answer("NoButton");
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 5000);
  EXPECT_FALSE(item(2)->unlocked);
}

TEST_F(ShopWindowTest, SelectingDressesTheRunnerAtOnceAndAtEveryReset) {
  launch(700, {{"character1_unlocked", 1}});
  eng::Ref<eng::GameObject> before = runner->player->findChild("playerController");
  press(1);
  answer("YesButton");
  EXPECT_EQ(eng::Prefs::getInt("selected_character", -1), 1);
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 700) << "selecting is free";
  EXPECT_EQ(caption(1), "SELECTED");
  EXPECT_EQ(caption(0), "SELECT");
  EXPECT_TRUE(playing("UICharacterUnlock"));
  EXPECT_EQ(item(1)->characterMesh->getComponent<eng::Animator>()->currentState(), "shopSelected");

  EXPECT_FALSE(before.get()) << "the old model is gone";
  eng::GameObject* model = runner->player->findChild("playerController");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(wearing(), "Tovo");
  EXPECT_EQ(GameGlobals::Instance()->playerController.get(), model);
  EXPECT_EQ(model->transform().localScale(), glm::vec3(1.f)) << "full size, not the shop's";
  EXPECT_EQ(model->findChild("Root/Hips/Spine/Head")->layer(), 0) << "on the world's layer";
  ASSERT_TRUE(runner->characterCollider.get());
  EXPECT_EQ(runner->characterCollider->gameObject(), model);
  EXPECT_TRUE(runner->characterCollider->isTrigger());
  EXPECT_FLOAT_EQ(runner->characterCollider->height(), 4.2f);
  ASSERT_TRUE(runner->playerAnimator.get());
  EXPECT_EQ(runner->playerAnimator->gameObject(), model);
  // The shop's copy was handed over and removed; only the runner's model remains.
  for (eng::GameObject* r : world.engine().roots())
    EXPECT_EQ(r->name().find("TovoModel"), std::string::npos) << r->name();

  // The next run dresses the runner afresh in the same character.
  eng::Ref<eng::GameObject> first = model;
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  EXPECT_NE(runner->player->findChild("playerController"), first.get())
      << "a new copy, at once: lookups in the same frame find it";
  EXPECT_EQ(wearing(), "Tovo");
  world.step();
  EXPECT_FALSE(first.get());

  // The free character needs no coins either.
  press(0);
  answer("YesButton");
  EXPECT_EQ(wearing(), "Zed");
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 700);
  EXPECT_EQ(eng::Prefs::getInt("selected_character", -1), 0);
}

TEST_F(ShopWindowTest, ASavedChoiceDressesTheRunnerOnTheNextLaunch) {
  launch(700, {{"character2_unlocked", 1}, {"selected_character", 2}});
  EXPECT_EQ(wearing(), "Ferno");
  EXPECT_EQ(caption(2), "SELECTED");
  EXPECT_EQ(shop->getSelectedCharacter(), item(2));
}

TEST_F(ShopWindowTest, UnknownEntriesAreIgnored) {
  launch(2000);
  shop->buyCharacter(7);
  shop->selectCharacter(-1);
  world.step();
  EXPECT_FALSE(shown("UI/Dialog/Panel"));
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", -1), 2000);
  EXPECT_FALSE(world.log().contains("error"));
}

// Saved values the shop cannot place, and an entry that lost its model, leave the runner in the
// model it has instead of none.
TEST_F(ShopWindowTest, AnUnknownChoiceOrAMissingModelKeepsTheRunnersModel) {
  launch(700, {{"selected_character", 9}});
  EXPECT_EQ(shop->getSelectedCharacter(), nullptr);
  EXPECT_EQ(wearing(), "<no SP>") << "the scene's own model stays";
  for (int id = 0; id < 3; ++id) EXPECT_NE(caption(id), "SELECTED");

  eng::Prefs::setInt("character1_unlocked", 1);
  item(1)->unlocked = true;
  item(1)->characterMesh = nullptr;
  press(1);
  answer("YesButton");
  EXPECT_EQ(eng::Prefs::getInt("selected_character", -1), 1);
  EXPECT_NE(runner->player->findChild("playerController"), nullptr);
  EXPECT_TRUE(world.log().contains("\"Tovo\" has no model"));
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  world.step();
  EXPECT_NE(runner->player->findChild("playerController"), nullptr) << "not at a reset either";
  ASSERT_TRUE(runner->characterCollider.get());
}

}  // namespace
