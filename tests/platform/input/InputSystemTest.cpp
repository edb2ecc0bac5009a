// Input latching: what gameplay sees of the window's events, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using eng::Input;
using testing_support::TestWorld;

// Records what Input says during update, to show the latch comes before the frame's updates.
class InputProbe : public eng::Component {
 public:
  // Adds one entry to each list per update, so the index in a list is the frame in which the value
  // was seen.
  void update() override {
    pressed.push_back(Input::pointerPressedThisFrame());
    fire.push_back(Input::buttonDown("Fire1"));
  }
  std::vector<bool> pressed;
  std::vector<bool> fire;
};

// What the three pointer queries should say in one frame. They do not exclude one another: a tap
// inside a frame sets all three.
struct PointerState {
  bool pressed, released, held;
};

void expectPointer(const PointerState& want) {
  EXPECT_EQ(Input::pointerPressedThisFrame(), want.pressed);
  EXPECT_EQ(Input::pointerReleasedThisFrame(), want.released);
  EXPECT_EQ(Input::pointerHeld(), want.held);
}

TEST(InputSystem, PressAndReleaseInsideOneFrameBothCount) {
  TestWorld w("input_tap");
  w.pressPointer(100, 200);
  w.movePointer(105, 230);
  w.releasePointer(110, 250);
  // Nothing is seen before the latch.
  expectPointer({false, false, false});
  // The release has already happened, yet held is still true for this frame. Without that, code
  // that polls only the held state would miss a quick tap.
  w.step();
  expectPointer({true, true, true});
  // Last position, converted to y up on the 1920-pixel-high default screen.
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(110, 1920 - 250));
  // A frame without events clears the three flags but keeps the last position, y = 1920 - 250 =
  // 1670.
  w.step();
  expectPointer({false, false, false});
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(110, 1920 - 250));
}

TEST(InputSystem, TouchAcrossFramesTracksPositionAndHeld) {
  TestWorld w("input_drag");
  // Set before the first press, because the y flip uses the screen height: 960 - 900 = 60, then
  // 960 - 800 = 160 and 960 - 700 = 260.
  w.setScreenSize(540, 960);
  EXPECT_EQ(Input::screenWidth(), 540);
  EXPECT_EQ(Input::screenHeight(), 960);
  w.pressPointer(10, 900);
  w.step();
  expectPointer({true, false, true});
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 60));
  w.movePointer(30, 800);
  w.step();
  expectPointer({false, false, true});
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(30, 160));
  // With no event at all, the pointer stays held: the state carries over from frame to frame until
  // a release arrives.
  w.step();
  expectPointer({false, false, true});
  w.releasePointer(40, 700);
  w.step();
  // Here held is false in the frame of the release, unlike in a tap, because the press belongs to
  // an earlier frame.
  expectPointer({false, true, false});
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(40, 260));
}

TEST(InputSystem, ResizeEventChangesScreenAndTheYFlip) {
  TestWorld w("input_resize");
  eng::AppEvent resize;
  resize.kind = eng::AppEventKind::Resize;
  resize.width = 960;
  resize.height = 540;
  // Events are applied in the order they were pushed, so the press after this one is flipped as
  // 540 - 40 = 500. With the default height of 1920 it would have come out as 1880.
  w.input().push(resize);
  w.pressPointer(0, 40);  // after the resize in the same frame: flipped with the new height
  w.step();
  EXPECT_EQ(Input::screenWidth(), 960);
  EXPECT_EQ(Input::screenHeight(), 540);
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(0, 500));
}

TEST(InputSystem, KeyDownOnlyOnItsFirstFrameHeldUntilReleased) {
  TestWorld w("input_keys");
  w.pressKey("W");
  w.step();
  EXPECT_TRUE(Input::keyDown("W"));
  EXPECT_TRUE(Input::keyDown("w"));  // names compare without case
  EXPECT_TRUE(Input::keyHeld("W"));
  EXPECT_FALSE(Input::keyDown("S"));

  // The keyboard's auto-repeat is not a new press.
  eng::AppEvent repeat;
  repeat.kind = eng::AppEventKind::KeyDown;
  repeat.key = "W";
  repeat.repeat = true;
  // Several frames, because a repeat must neither count as a press on its first arrival nor on a
  // later one.
  for (int frame = 0; frame < 3; ++frame) {
    w.input().push(repeat);
    w.step();
    EXPECT_FALSE(Input::keyDown("W")) << "frame " << frame;
    EXPECT_TRUE(Input::keyHeld("W")) << "frame " << frame;
  }

  w.releaseKey("W");
  w.step();
  EXPECT_FALSE(Input::keyHeld("W"));
  EXPECT_TRUE(Input::keyUp("W"));
  // The release, like the press, is reported for one frame.
  w.step();
  EXPECT_FALSE(Input::keyUp("W"));
}

TEST(InputSystem, KeyTappedInsideOneFrameIsDownAndHeldForThatFrame) {
  TestWorld w("input_key_tap");
  w.pressKey("Escape");
  w.releaseKey("Escape");
  w.step();
  EXPECT_TRUE(Input::backDown());
  EXPECT_TRUE(Input::backHeld());  // the back key is polled as "held"; a quick tap must show
  w.step();
  EXPECT_FALSE(Input::backDown());
  EXPECT_FALSE(Input::backHeld());
}

TEST(InputSystem, BackKeyIsEscapeOrTheDeviceBackKey) {
  for (const char* key : {"Escape", "AC Back"}) {
    SCOPED_TRACE(key);
    // A new world for each key, so nothing held under the first name can answer for the second.
    TestWorld w("input_back");
    w.pressKey(key);
    w.step();
    EXPECT_TRUE(Input::backDown());
    w.step(3);
    EXPECT_FALSE(Input::backDown());
    EXPECT_TRUE(Input::backHeld());
    w.releaseKey(key);
    w.step();
    EXPECT_FALSE(Input::backHeld());
  }
}

TEST(InputSystem, Fire1GoesDownAtEveryPressAndWithLeftCtrl) {
  TestWorld w("input_fire");
  struct Frame {
    const char* what;
    bool press, release, ctrlDown, ctrlUp;
    bool fireDown, fireHeld;
  };
  // The rows are consecutive frames of one world, and each depends on the state the row before
  // left: "hold" sends no event and is held only because "press" went before. The pointer and the
  // key take turns, so each is shown to work the button by itself.
  const Frame frames[] = {
      {"press", true, false, false, false, true, true},
      {"hold", false, false, false, false, false, true},
      {"release", false, true, false, false, false, false},
      {"tap", true, true, false, false, true, true},
      {"idle", false, false, false, false, false, false},
      {"ctrl", false, false, true, false, true, true},
      {"ctrl held", false, false, false, false, false, true},
      {"ctrl up", false, false, false, true, false, false},
      {"second press", true, false, false, false, true, true},
  };
  for (const Frame& f : frames) {
    // The press goes in before the release; in the "tap" row, where both are set, the reverse
    // order would leave the pointer down.
    if (f.press) w.pressPointer(50, 50);
    if (f.release) w.releasePointer(50, 50);
    if (f.ctrlDown) w.pressKey("Left Ctrl");
    if (f.ctrlUp) w.releaseKey("Left Ctrl");
    w.step();
    EXPECT_EQ(Input::buttonDown("Fire1"), f.fireDown) << f.what;
    EXPECT_EQ(Input::buttonHeld("Fire1"), f.fireHeld) << f.what;
  }
}

TEST(InputSystem, UnknownVirtualButtonIsReportedOnce) {
  TestWorld w("input_unknown_button");
  // The pointer is down in this frame, so a false answer comes from the unknown name and not from
  // a lack of input.
  w.pressPointer(1, 1);
  w.step();
  EXPECT_FALSE(Input::buttonDown("Jump"));
  EXPECT_FALSE(Input::buttonDown("Jump"));
  // Two queries were made, so a count of one shows that the second was not logged again.
  EXPECT_EQ(w.log().count("unknown virtual button \"Jump\""), 1);
}

TEST(InputSystem, UpdateSeesTheInputOfItsOwnFrame) {
  eng::Registry::instance().add<InputProbe>("InputProbe");
  TestWorld w("input_probe");
  auto* probe = w.engine().createObject("Probe")->addComponent<InputProbe>();
  // A frame without input first, so that the lists start with false and the press can be pinned to
  // the second update. If input were latched after the updates, its true would come one entry
  // later.
  w.step();
  w.pressPointer(5, 5);
  w.step();
  w.releasePointer(5, 5);
  w.step();
  EXPECT_EQ(probe->pressed, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(probe->fire, (std::vector<bool>{false, true, false}));
}

TEST(InputSystem, QueriesWithoutAnInputSystemReadNothing) {
  { TestWorld w("input_gone"); }
  // The world in the block above has been destroyed, and its input system is no longer the current
  // one. The queries must then fall back to fixed answers, such as a width of 1080, instead of
  // reading through a null pointer.
  EXPECT_EQ(eng::InputSystem::current(), nullptr);
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_FALSE(Input::keyDown("W"));
  EXPECT_EQ(Input::screenWidth(), 1080);
}

}  // namespace
