// Hit tests and buttons: presses that land on the interface click it and never reach gameplay.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using eng::Input;
using testing_support::TestWorld;

// On a 540 x 960 window (half the reference) the pixel rects are, y down:
//   Play      (170, 430) 200 x 100, with a Label over it and a round Badge of radius 25 centred
//             on its top-right corner (370, 430)
//   Under     (10, 850) 100 x 100, a button covered by Blocker
//   Blocker   (0, 760) 270 x 200, a plain image that takes hits
//   Greyed    (195, 50) 150 x 50, not interactable
//   Away      (170, 630) 200 x 100, inactive
//   Close     (440, 0) 100 x 100 on the Overlay canvas (sorting order 5, listed first)
//   UnderClose, the same place on the base canvas
//   Backdrop  the whole window, not a hit target
const char* kScene = R"({
  "scene": "UiFixture",
  "objects": [
    { "name": "Overlay", "components": [ { "type": "Canvas", "sortingOrder": 5 } ],
      "children": [
        { "name": "Close", "components": [
            { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "sizeDelta": [200, 200] },
            { "type": "Image", "color": "#FF0000" },
            { "type": "Button" } ] } ] },
    { "name": "UI", "components": [ { "type": "Canvas", "referenceResolution": [1080, 1920],
                                      "match": "Expand" } ],
      "children": [
        { "name": "Backdrop", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
              "sizeDelta": [0, 0] },
            { "type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": false } ] },
        { "name": "Play", "components": [
            { "type": "RectTransform", "sizeDelta": [400, 200] },
            { "type": "Image", "color": "#FFFFFF", "shape": "RoundedRect", "cornerRadius": 20 },
            { "type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1],
              "onClick": [ { "target": "/Target", "call": "SetActive", "arg": false } ] } ],
          "children": [
            { "name": "Label", "components": [
                { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
              "sizeDelta": [0, 0] },
                { "type": "Text", "text": "Play", "alignment": "MiddleCenter" } ] },
            { "name": "Badge", "components": [
                { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                  "sizeDelta": [100, 100] },
                { "type": "Image", "shape": "Circle" } ] } ] },
        { "name": "Under", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "anchoredPosition": [20, 20], "sizeDelta": [200, 200] },
            { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Blocker", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "sizeDelta": [540, 400] },
            { "type": "Image" } ] },
        { "name": "Greyed", "components": [
            { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
              "pivot": [0.5, 1], "anchoredPosition": [0, -100], "sizeDelta": [300, 100] },
            { "type": "Image" }, { "type": "Button", "interactable": false } ] },
        { "name": "Away", "active": false, "components": [
            { "type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [400, 200] },
            { "type": "Image" }, { "type": "Button" } ] } ] },
    { "name": "Base", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "UnderClose", "components": [
            { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "sizeDelta": [200, 200] },
            { "type": "Image" }, { "type": "Button" } ] } ] },
    { "name": "Target" }
  ]
})";

class UiInteraction : public ::testing::Test {
 protected:
  void SetUp() override {
    w.setScreenSize(540, 960);
    ASSERT_TRUE(w.loadSceneText(kScene));
    w.step();
  }
  eng::Button* button(const char* path) { return w.find(path)->getComponent<eng::Button>(); }
  // Taps at a window position inside one frame.
  void tap(float x, float y) {
    w.pressPointer(x, y);
    w.releasePointer(x, y);
    w.step();
  }

  TestWorld w{"ui_interaction"};
};

TEST_F(UiInteraction, HitTestTable) {
  struct Case {
    glm::vec2 at;
    const char* target;  // object name, or "" for nothing
    const char* button;  // button object name, or ""
  };
  const Case cases[] = {
      {{270, 480}, "Play", "Play"},   // through the label, which takes no hits
      {{171, 431}, "Play", "Play"},   // just inside the corner
      {{169, 480}, "", ""},           // just left of it (backdrop takes no hits)
      {{390, 440}, "Badge", "Play"},  // the badge outside Play's rect still belongs to it
      {{392, 452}, "", ""},           // inside the badge's square, outside its circle
      {{60, 900}, "Blocker", ""},     // covers the Under button
      {{200, 800}, "Blocker", ""},
      {{270, 75}, "Greyed", "Greyed"},  // not interactable, still a button
      {{270, 680}, "", ""},             // Away is inactive
      {{500, 50}, "Close", "Close"},    // the overlay canvas is on top of UnderClose
      {{10, 10}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at.x << "," << c.at.y);
    const eng::UiSystem::Hit hit = w.ui().hitTest(c.at);
    EXPECT_EQ(hit.target ? hit.target->name() : "", c.target);
    EXPECT_EQ(hit.button ? hit.button->gameObject()->name() : "", c.button);
  }
}

TEST_F(UiInteraction, PressOnButtonIsConsumedAndClicksOnRelease) {
  int clicks = 0;
  button("UI/Play")->clicked.subscribe([&] { ++clicks; });

  w.pressPointer(270, 480);
  w.step();
  EXPECT_FALSE(Input::pointerPressedThisFrame());
  EXPECT_FALSE(Input::buttonDown("Fire1"));
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_TRUE(button("UI/Play")->isPressed());
  EXPECT_EQ(clicks, 0);

  w.movePointer(280, 470);
  w.releasePointer(280, 470);
  w.step();
  EXPECT_FALSE(Input::pointerReleasedThisFrame());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button("UI/Play")->isPressed());
  // The authored onClick ran too.
  EXPECT_FALSE(w.find("Target")->activeSelf());

  // The next press elsewhere is gameplay's again.
  w.pressPointer(100, 300);
  w.step();
  EXPECT_TRUE(Input::pointerPressedThisFrame());
  EXPECT_TRUE(Input::buttonDown("Fire1"));
}

TEST_F(UiInteraction, ClickNeedsPressAndReleaseOnTheSameButton) {
  int clicks = 0;
  button("UI/Play")->clicked.subscribe([&] { ++clicks; });

  // Pressed on it, dragged off and released elsewhere: no click, and no gameplay release.
  w.pressPointer(270, 480);
  w.step();
  w.movePointer(270, 700);
  w.step();
  EXPECT_FALSE(button("UI/Play")->isPressed());  // no pressed look while the pointer is off it
  w.releasePointer(270, 700);
  w.step();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Input::pointerReleasedThisFrame());

  // Pressed elsewhere (gameplay's), released on it: no click either.
  w.pressPointer(270, 700);
  w.step();
  EXPECT_TRUE(Input::pointerPressedThisFrame());
  w.releasePointer(270, 480);
  w.step();
  EXPECT_TRUE(Input::pointerReleasedThisFrame());
  EXPECT_EQ(clicks, 0);

  // Dragged off and back on before the release: a click.
  w.pressPointer(270, 480);
  w.movePointer(270, 700);
  w.movePointer(260, 470);
  w.releasePointer(260, 470);
  w.step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiInteraction, GreyedCoveredAndHiddenButtons) {
  int greyed = 0, under = 0, away = 0, close = 0, underClose = 0;
  button("UI/Greyed")->clicked.subscribe([&] { ++greyed; });
  button("UI/Under")->clicked.subscribe([&] { ++under; });
  w.find("UI/Away")->getComponent<eng::Button>()->clicked.subscribe([&] { ++away; });
  button("Overlay/Close")->clicked.subscribe([&] { ++close; });
  button("Base/UnderClose")->clicked.subscribe([&] { ++underClose; });

  // A button that is not interactable takes the press (it is no swipe) but does not click.
  tap(270, 75);
  EXPECT_EQ(greyed, 0);
  EXPECT_FALSE(Input::pointerPressedThisFrame());
  button("UI/Greyed")->setInteractable(true);
  tap(270, 75);
  EXPECT_EQ(greyed, 1);

  // Behind the blocker: the press is gameplay's.
  tap(60, 900);
  EXPECT_EQ(under, 0);
  EXPECT_TRUE(Input::pointerPressedThisFrame());

  // Inactive, then shown with setActive.
  tap(270, 680);
  EXPECT_EQ(away, 0);
  EXPECT_TRUE(Input::pointerPressedThisFrame());
  w.find("UI/Away")->setActive(true);
  tap(270, 680);
  EXPECT_EQ(away, 1);

  tap(500, 50);
  EXPECT_EQ(close, 1);
  EXPECT_EQ(underClose, 0);
}

TEST_F(UiInteraction, PressedButtonDrawsItsPressedColour) {
  auto playColour = [&] {
    std::vector<eng::UiItem> items;
    w.ui().buildDrawItems(items);
    for (const eng::UiItem& i : items)
      if (auto* r = std::get_if<eng::UiRect>(&i); r && r->shape == eng::UiShape::RoundedRect)
        return r->color;
    ADD_FAILURE() << "no rounded rect drawn";
    return glm::vec4(0);
  };
  EXPECT_EQ(playColour(), glm::vec4(1));
  w.pressPointer(270, 480);
  w.step();
  EXPECT_EQ(playColour(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  w.releasePointer(270, 480);
  w.step();
  EXPECT_EQ(playColour(), glm::vec4(1));
  button("UI/Play")->interactable = false;
  EXPECT_EQ(playColour(), glm::vec4(0.78f, 0.78f, 0.78f, 0.5f));
}

TEST_F(UiInteraction, ButtonHiddenWhileHeldDoesNotClick) {
  int clicks = 0;
  button("UI/Play")->clicked.subscribe([&] { ++clicks; });
  w.pressPointer(270, 480);
  w.step();
  w.find("UI/Play")->setActive(false);
  w.step();
  w.find("UI/Play")->setActive(true);
  w.releasePointer(270, 480);
  w.step();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Input::pointerReleasedThisFrame());  // the touch was still the interface's
}

}  // namespace
