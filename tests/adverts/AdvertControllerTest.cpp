// When adverts are due: every interval-th call on the main menu or at game over announces one,
// switched off by its flag or by disableAdverts (which also stops the counting); the main
// menu's optional panel; the request announcement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adverts/AdvertController.h"
#include "platform/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace {

// Drives an AdvertController loaded from scene text by calling its methods directly; neither test
// steps the world. The table test makes nine calls per row and recognises an announcement by the
// log count rising across a call. The second test wires the controller's event lists to inactive
// objects and reads from their active state whether a list has run. Each table row gets a world of
// its own, while the second test's steps share one world and depend on their order.
struct CountCase {
  const char* label;
  bool gameOver;  // else the main menu
  int interval;
  bool on;
  bool disabled;
  std::vector<int> announced;  // call numbers, of 9 calls
  // The counter starts at 1, rises by one on a counted call without an advert and is back at 1
  // after an announcement. Interval 4 announces on calls 4 and 8, so the ninth call leaves 2; a
  // row that counts but never announces ends at 1 + 9 = 10.
  int counterAfter;
};

TEST(AdvertController, EveryIntervalthCallAnnouncesAnAdvert) {
  const CountCase cases[] = {
      {"game over, every 3rd", true, 3, true, false, {3, 6, 9}, 1},
      {"main menu, every 3rd", false, 3, true, false, {3, 6, 9}, 1},
      {"every call", true, 1, true, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
      {"every 4th", false, 4, true, false, {4, 8}, 2},
      {"interval 0: never", true, 0, true, false, {}, 10},
      {"interval -2: never", false, -2, true, false, {}, 10},
      {"switched off: counted, never shown", true, 3, false, false, {}, 10},
      {"all adverts off: not even counted", true, 3, true, true, {}, 1},
      {"all adverts off on the menu", false, 1, true, true, {}, 1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::TestWorld w("advert-controller");
    ASSERT_TRUE(w.loadSceneText(R"({"objects": [{"name": "Ads", "components": [
      {"type": "AdvertController"}]}]})"));
    auto* a = w.find("Ads")->getComponent<AdvertController>();
    EXPECT_EQ(a->adsOnGameOverIntervalCounter, 1);
    EXPECT_EQ(a->adsOnMainMenuIntervalCounter, 1);
    a->disableAdverts = c.disabled;
    const char* line = c.gameOver ? "ADVERT SHOWING ON GAME OVER" : "ADVERT SHOWING ON MAIN MENU";
    (c.gameOver ? a->showAdsOnGameOver : a->showAdsOnMainMenu) = c.on;
    (c.gameOver ? a->adsOnGameOverInterval : a->adsOnMainMenuInterval) = c.interval;
    std::vector<int> announced;
    for (int call = 1; call <= 9; ++call) {
      // The log keeps growing through the row, so only a rise across this one call shows that this
      // call announced.
      const int before = w.log().count(line);
      c.gameOver ? a->showAdvertOnGameOver() : a->showAdvertOnMainMenu();
      if (w.log().count(line) > before) announced.push_back(call);
    }
    EXPECT_EQ(announced, c.announced);
    EXPECT_EQ(c.gameOver ? a->adsOnGameOverIntervalCounter : a->adsOnMainMenuIntervalCounter,
              c.counterAfter);
    EXPECT_EQ(c.gameOver ? a->adsOnMainMenuIntervalCounter : a->adsOnGameOverIntervalCounter, 1)
        << "the other counter stays";
  }
}

TEST(AdvertController, AnnouncementsRunTheSceneListsAndTheMenuPanelComesWithTheMenuAdvert) {
  testing_support::TestWorld w("advert-lists");
  // Shown and Asked start inactive, so finding them active proves that their list ran; Panel
  // starts active, so finding it inactive proves that the controller hid it.
  ASSERT_TRUE(w.loadSceneText(R"({"objects": [
    {"name": "Panel"}, {"name": "Shown", "active": false}, {"name": "Asked", "active": false},
    {"name": "Ads", "components": [{"type": "AdvertController", "showAdsOnMainMenu": true,
      "adsOnMainMenuInterval": 1, "showAdsOnGameOver": true, "adsOnGameOverInterval": 2,
      "advertGuiContainer": {"ref": "/Panel"}, "useAdvertGuiContainer": true,
      "onAdvertShowed": [{"target": "/Shown", "call": "SetActive", "arg": true}],
      "onAdvertRequested": [{"target": "/Asked", "call": "SetActive", "arg": true}]}]}]})"));
  auto* a = w.find("Ads")->getComponent<AdvertController>();
  EXPECT_FALSE(w.find("Panel")->activeSelf()) << "hidden at creation";
  a->showAdvertOnGameOver();
  EXPECT_FALSE(w.find("Shown")->activeSelf()) << "the first of two";
  a->showAdvertOnGameOver();
  EXPECT_TRUE(w.find("Shown")->activeSelf());
  EXPECT_FALSE(w.find("Panel")->activeSelf()) << "the panel goes with menu adverts only";
  a->showAdvertOnMainMenu();
  EXPECT_TRUE(w.find("Panel")->activeSelf());

  // The refused request has to come first: once the list has switched Asked on, nothing here
  // switches it off again.
  a->disableAdverts = true;
  a->requestAdvert();
  EXPECT_FALSE(w.find("Asked")->activeSelf());
  a->disableAdverts = false;
  a->requestAdvert();
  EXPECT_TRUE(w.find("Asked")->activeSelf());
}

}  // namespace
