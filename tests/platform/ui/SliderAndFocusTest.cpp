// The slider under the pointer and the keys, and panels walked with the keyboard or a gamepad:
// focus order, wrapping, the first key that only shows the focus, the ring, the scope on top,
// and a capture that leaves the keys alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using eng::FocusScope;
using eng::Slider;
using testing_support::TestWorld;

// On a 540 x 960 window: the slider's rect runs from x 70 to 470 at y 100..150 (window pixels);
// below it buttons One, Two (not interactable) and Three; an inactive Blanket that covers
// Three; an inactive Overlay scope with Four.
const char* kScene = R"({
  "scene": "FocusFixture",
  "objects": [
    { "name": "UI", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "Panel", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "FocusScope", "firstSelected": { "ref": "/UI/Panel/Three" } } ],
          "children": [
            { "name": "Level", "components": [
                { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                  "anchoredPosition": [140, -200], "sizeDelta": [800, 100] },
                { "type": "Slider", "minValue": 0, "maxValue": 100, "value": 50, "wholeNumbers": true,
                  "keyStep": 10, "fillImage": { "ref": "/UI/Panel/Level/Fill" },
                  "handle": { "ref": "/UI/Panel/Level/Handle" } } ],
              "children": [
                { "name": "Fill", "components": [
                    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                    { "type": "Image", "raycastTarget": false } ] },
                { "name": "Handle", "components": [
                    { "type": "RectTransform", "sizeDelta": [60, 60] },
                    { "type": "Image", "shape": "Circle" } ] } ] },
            { "name": "One", "components": [
                { "type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [400, 100] },
                { "type": "Image", "shape": "RoundedRect", "cornerRadius": 20 },
                { "type": "Button", "onClick": [ { "target": "/Clicks/One", "call": "SetActive", "arg": true } ] } ] },
            { "name": "Two", "components": [
                { "type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [400, 100] },
                { "type": "Image" }, { "type": "Button", "interactable": false } ] },
            { "name": "Three", "components": [
                { "type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [400, 100] },
                { "type": "Image" },
                { "type": "Button", "onClick": [ { "target": "/Clicks/Three", "call": "SetActive", "arg": true } ] } ] } ] },
        { "name": "Blanket", "active": false, "components": [
            { "type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [600, 300] },
            { "type": "Image" } ] },
        { "name": "Overlay", "active": false, "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "FocusScope" } ],
          "children": [
            { "name": "Four", "components": [
                { "type": "RectTransform", "anchoredPosition": [0, -600], "sizeDelta": [400, 100] },
                { "type": "Image" },
                { "type": "Button", "onClick": [ { "target": "/Clicks/Four", "call": "SetActive", "arg": true } ] } ] } ] } ] },
    { "name": "Clicks", "children": [
        { "name": "One", "active": false }, { "name": "Three", "active": false }, { "name": "Four", "active": false } ] }
  ]
})";

class SliderAndFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    w.setScreenSize(540, 960);
    ASSERT_TRUE(w.loadSceneText(kScene));
    // One frame runs with the scene loaded before a test sends any input or looks at a focus.
    w.step();
    slider = w.find("UI/Panel/Level")->getComponent<Slider>();
    // Values are kept in order, so a test can check both what was reported and how often.
    slider->valueChanged.subscribe([this](float v) { changes.push_back(v); });
  }
  void key(const std::string& name) {
    // Press and release each get a frame of their own, so calling this twice with the same key
    // counts as two presses.
    w.pressKey(name);
    w.step();
    w.releaseKey(name);
    w.step();
  }
  std::string focused() {
    // The name is empty both when no scope is on top and when the top scope has nothing focused.
    FocusScope* s = FocusScope::top();
    eng::GameObject* f = s ? s->focused() : nullptr;
    return f ? f->name() : "";
  }
  bool clicked(const char* name) { return w.find(std::string("Clicks/") + name)->activeSelf(); }
  // The ring is the one draw item larger than every widget of the fixture.
  bool ringShown() {
    std::vector<eng::UiItem> items;
    w.ui().buildDrawItems(items);
    // An item counts as the ring by its exact colour alone, so no rect in the fixture may be drawn
    // in that colour. Items of other kinds are passed over.
    for (const eng::UiItem& i : items)
      if (const auto* r = std::get_if<eng::UiRect>(&i);
          r && r->color == glm::vec4(1.f, 0.86f, 0.3f, 1.f))
        return true;
    return false;
  }

  TestWorld w{"slider_focus"};
  Slider* slider = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderAndFocus, APressSetsTheValueWhereItLandsAndADragFollowsToTheEnds) {
  // The slider is 400 pixels wide from x = 70, so (170 - 70) / 400 = 0.25, which is 25 on the
  // range 0 to 100.
  w.pressPointer(170, 125);  // a quarter of the way along
  w.step();
  EXPECT_EQ(slider->value, 25.f);
  EXPECT_TRUE(slider->isDragged());
  EXPECT_FALSE(eng::Input::pointerPressedThisFrame()) << "the slider takes the press";
  EXPECT_FLOAT_EQ(w.find("UI/Panel/Level/Fill")->getComponent<eng::Image>()->fillAmount, 0.25f);
  // (301 - 70) / 400 = 0.5775, or 57.75 before rounding.
  w.movePointer(301, 400);  // off the slider vertically: the drag goes on
  w.step();
  EXPECT_EQ(slider->value, 58.f) << "whole numbers: 57.75 rounds to 58";
  // The move and the release fall in the same frame, and the slider still takes the last position
  // before the drag ends. x = 900 is far past the right edge at 470, so the value is clamped to
  // 100.
  w.movePointer(900, 400);
  w.releasePointer(900, 400);
  w.step();
  EXPECT_EQ(slider->value, 100.f) << "held at the end of the range";
  EXPECT_FALSE(slider->isDragged());
  EXPECT_EQ(changes, (std::vector<float>{25.f, 58.f, 100.f}));
  // The value is clamped to the range here too, but no change is reported, so the list keeps its
  // three entries.
  slider->setValueWithoutNotify(-5.f);
  EXPECT_EQ(slider->value, 0.f);
  EXPECT_EQ(changes.size(), 3u) << "a shown value tells nobody";
  slider->setInteractable(false);
  // This would set 50 on a working slider. A slider that cannot be used ignores the position but
  // still takes the press, so it does not fall through to the game.
  w.pressPointer(270, 125);
  w.step();
  EXPECT_EQ(slider->value, 0.f);
  EXPECT_FALSE(eng::Input::pointerPressedThisFrame()) << "still not a gameplay press";
}

// The order is Level, One, Three and round again; Two is left out because it is not interactable.
// The focus starts at Three because the scope names it in firstSelected, although Level comes
// first.
TEST_F(SliderAndFocus, TheFirstKeyShowsTheFocusThenTheArrowsWalkAndWrapSkippingTheGreyed) {
  EXPECT_EQ(focused(), "");
  EXPECT_FALSE(ringShown());
  key("Down");
  EXPECT_EQ(focused(), "Three") << "the first key only shows where the focus starts";
  EXPECT_TRUE(ringShown());
  const struct {
    const char* key;
    const char* then;
  } walk[] = {{"Down", "Level"}, {"Down", "One"}, {"Down", "Three"}, {"Up", "One"},
              {"Up", "Level"},   {"Up", "Three"}, {"Tab", "Level"}};
  for (const auto& step : walk) {
    key(step.key);
    EXPECT_EQ(focused(), step.then) << step.key;
  }
  // The walk ended on Level, so these keys go to the slider: 50 + 10 + 10 - 10 = 60. Up and Down
  // still move the focus away from it.
  key("Right");
  key("Right");
  key("Left");
  EXPECT_EQ(slider->value, 60.f) << "Left and Right step a focused slider by its key step";
  key("Up");
  EXPECT_EQ(focused(), "Three");
  key("Return");
  EXPECT_TRUE(clicked("Three"));
  key("Up");
  // The next key presses whatever is focused, so the test cannot go on from any other button.
  ASSERT_EQ(focused(), "One");
  key("Pad a");
  EXPECT_TRUE(clicked("One")) << "the gamepad's A presses too";
  // The corner at (5, 5) is clear of the buttons and the slider, so the press can only affect the
  // ring.
  w.pressPointer(5, 5);
  w.releasePointer(5, 5);
  w.step();
  EXPECT_FALSE(ringShown()) << "the pointer hides the ring";
  EXPECT_EQ(focused(), "One") << "the focus stays where it was";
}

TEST_F(SliderAndFocus, TheScopeShownLastTakesTheKeysAndACaptureLeavesThemAlone) {
  w.find("UI/Overlay")->setActive(true);
  w.step();
  // The overlay has a focus of its own that is not shown yet, so the first Return only shows it on
  // Four and the second presses the button.
  key("Return");
  key("Return");
  EXPECT_TRUE(clicked("Four"));
  EXPECT_FALSE(clicked("Three")) << "the panel underneath heard nothing";
  w.find("UI/Overlay")->setActive(false);
  w.step();
  // The panel has had no key so far, so this one too only shows where the focus starts.
  key("Down");
  EXPECT_EQ(focused(), "Three") << "back to the panel";
  FocusScope::setCaptured(true);
  // Three is focused, so without the capture this key would press it.
  key("Return");
  EXPECT_FALSE(clicked("Three"));
  FocusScope::setCaptured(false);
  // Ending a capture takes effect only after the current frame, so a key that ends it is not also
  // handled by the panel. The step below lets that frame pass.
  EXPECT_TRUE(FocusScope::captured()) << "the frame the capture ends is left alone too";
  w.step();
  key("Return");
  EXPECT_TRUE(clicked("Three"));
}

// Blanket has the same centre as Three and is larger, and as a later sibling of Panel it lies on
// top. Three is then left out of the walk even though it is active and interactable, and
// firstSelected gives way to the first widget that can be reached.
TEST_F(SliderAndFocus, WhatTheBlanketCoversIsOutOfTheKeysReach) {
  w.find("UI/Blanket")->setActive(true);
  w.step();
  key("Down");
  EXPECT_EQ(focused(), "Level") << "Three lies under the blanket: the focus starts at the first";
  key("Down");
  key("Down");
  EXPECT_EQ(focused(), "Level") << "One, then round again past Three";
  // From Level this moves to One again, so the Return that follows must press One and not the
  // covered button.
  key("Down");
  key("Return");
  EXPECT_TRUE(clicked("One"));
  EXPECT_FALSE(clicked("Three"));
}

}  // namespace
