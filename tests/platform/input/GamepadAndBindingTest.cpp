// Gamepads and remapped keys as gameplay reads them: the d-pad and the left stick are the
// arrows, A is the tap, Start is the back key; a stick near its threshold does not chatter; a
// pad that goes lets go of everything; a key name bound to another key reads that key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/AppEvent.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyNames.h"
#include "tests/support/TestWorld.h"

namespace {

using eng::AppEvent;
using eng::AppEventKind;
using eng::Input;
using testing_support::TestWorld;

// Builds a pad event by hand. The stick's value travels in x, and the number of pads connected
// travels in width, a field that resize events use for the screen.
AppEvent pad(AppEventKind kind, const std::string& key, float x = 0.f, int count = 0) {
  AppEvent e;
  e.kind = kind;
  e.key = key;
  e.x = x;
  e.width = count;
  return e;
}

struct GamepadInput : ::testing::Test {
  TestWorld world{"gamepad_input"};
  // Pushes one event and runs one frame, so each call is a frame of its own and "down this frame"
  // can be checked straight after it. Two events that must share a frame cannot go through here.
  void send(const AppEvent& e) {
    world.input().push(e);
    world.step();
  }
  // Button names carry the "Pad " prefix in the event's key, while axis names are sent bare.
  void button(const std::string& name, bool down) {
    send(pad(down ? AppEventKind::PadButtonDown : AppEventKind::PadButtonUp, "Pad " + name));
  }
  void axis(const std::string& name, float v) { send(pad(AppEventKind::PadAxis, name, v)); }
};

TEST_F(GamepadInput, TheDpadIsTheArrowsAIsTheTapAndStartIsTheBackKey) {
  send(pad(AppEventKind::PadAdded, "", 0, 1));
  EXPECT_EQ(Input::gamepadCount(), 1);
  struct Case {
    const char* button;
    const char* readsAs;
  };
  for (const Case c : {Case{"dpup", "Up"}, Case{"dpdown", "Down"}, Case{"dpleft", "Left"},
                       Case{"dpright", "Right"}}) {
    SCOPED_TRACE(c.button);
    // Four frames for each direction: the press reads as down, the next frame only as held, the
    // release as up, and the next press starts from nothing held.
    button(c.button, true);
    EXPECT_TRUE(Input::keyDown(c.readsAs));
    EXPECT_FALSE(Input::keyDown("W")) << "the letters stay the keyboard's";
    world.step();
    EXPECT_FALSE(Input::keyDown(c.readsAs)) << "one press is one move";
    EXPECT_TRUE(Input::keyHeld(c.readsAs));
    button(c.button, false);
    EXPECT_TRUE(Input::keyUp(c.readsAs));
  }
  button("a", true);
  EXPECT_TRUE(Input::buttonDown("Fire1"));
  EXPECT_FALSE(Input::pointerPressedThisFrame()) << "a pad's tap is no pointer press";
  button("a", false);
  button("start", true);
  EXPECT_TRUE(Input::backHeld());
  EXPECT_TRUE(Input::backDown());
  button("start", false);
  EXPECT_FALSE(Input::backHeld());
}

TEST_F(GamepadInput, TheStickPressesPastSixTenthsAndLetsGoUnderAThird) {
  // Each value in turn, and whether Left is held after it: resting near the threshold neither
  // presses again nor lets go.
  struct Step {
    float x;
    bool held, down;
  };
  // Press and release have separate thresholds. From rest, -0.5 does nothing and -0.6 presses;
  // once pressed, -0.45 and -0.59 still hold; -0.34 lets go, and after that -0.55 is again too
  // little to press. The last value, 0.7, leaves the stick to the right for the check after the
  // loop.
  const Step steps[] = {{-0.5f, false, false}, {-0.6f, true, true},    {-0.45f, true, false},
                        {-0.59f, true, false}, {-0.34f, false, false}, {-0.55f, false, false},
                        {-1.f, true, true},    {0.f, false, false},    {0.7f, false, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    axis("leftx", s.x);
    EXPECT_EQ(Input::keyHeld("Left"), s.held);
    EXPECT_EQ(Input::keyDown("Left"), s.down);
  }
  EXPECT_TRUE(Input::keyHeld("Right")) << "the other way along the same axis";
  // A second axis of the same stick is tracked apart from the first, which is still pushed to the
  // right here.
  axis("lefty", -0.9f);
  EXPECT_TRUE(Input::keyDown("Up")) << "SDL's sticks read negative upwards";
  axis("righty", 1.f);
  EXPECT_FALSE(Input::keyHeld("Down")) << "the right stick steers nothing";
}

TEST_F(GamepadInput, APadThatGoesLetsGoOfWhatItHeld) {
  send(pad(AppEventKind::PadAdded, "", 0, 1));
  button("dpright", true);
  axis("lefty", 1.f);
  ASSERT_TRUE(Input::keyHeld("Right") && Input::keyHeld("Down"));
  // No button-up or centred-stick event is sent, so the removal itself has to release both the
  // d-pad's Right and the stick's Down. It must also report the release, as keyUp shows in the
  // same frame.
  send(pad(AppEventKind::PadRemoved, "", 0, 0));
  EXPECT_EQ(Input::gamepadCount(), 0);
  EXPECT_FALSE(Input::keyHeld("Right"));
  EXPECT_FALSE(Input::keyHeld("Down"));
  EXPECT_TRUE(Input::keyUp("Right"));
}

TEST_F(GamepadInput, ABoundKeyNameReadsItsKeyAndOnlyThat) {
  Input::setKeyBinding("W", "Space");
  EXPECT_EQ(Input::keyBinding("W"), "Space");
  // Presses the physical W, whose name now stands for Space, so asking for "W" has to answer no.
  world.pressKey("W");
  world.step();
  EXPECT_FALSE(Input::keyDown("W")) << "W is no longer the jump key";
  world.releaseKey("W");
  world.pressKey("Space");
  world.step();
  EXPECT_TRUE(Input::keyDown("W"));
  EXPECT_TRUE(Input::keyDown("Space")) << "the key itself still reads as itself";
  // Gives the name of the key that was really pressed, not of the one bound to it, although "W"
  // reads as down in this frame too.
  EXPECT_EQ(Input::firstKeyDown(), "Space");
  world.releaseKey("Space");
  world.step();
  EXPECT_EQ(Input::firstKeyDown(), "");
  // Fire1 looks up the name "Left Ctrl", so moving that name to K moves the virtual button with
  // it.
  Input::setKeyBinding("Left Ctrl", "K");
  world.pressKey("K");
  world.step();
  EXPECT_TRUE(Input::buttonDown("Fire1")) << "the kick follows its key";
  Input::setKeyBinding("W", "");
  Input::setKeyBinding("Left Ctrl", "left ctrl");  // its own name, in any case, undoes it
  EXPECT_EQ(Input::keyBinding("W"), "W");
  EXPECT_EQ(Input::keyBinding("Left Ctrl"), "Left Ctrl");
}

TEST_F(GamepadInput, TheFirstKeyOfAFrameIgnoresPadsRepeatsAndHeldKeys) {
  send(pad(AppEventKind::PadButtonDown, "Pad a"));
  EXPECT_EQ(Input::firstKeyDown(), "");
  world.pressKey("J");
  // Both presses fall in one frame, and the one pushed first is the answer. Neither key is
  // released afterwards, so the next frame also shows that held keys do not count.
  world.pressKey("K");
  world.step();
  EXPECT_EQ(Input::firstKeyDown(), "J");
  // Built by hand to set the repeat flag, which marks the event as no new press.
  AppEvent repeat;
  repeat.kind = AppEventKind::KeyDown;
  repeat.key = "J";
  repeat.repeat = true;
  send(repeat);
  EXPECT_EQ(Input::firstKeyDown(), "");
}

TEST(KeyNames, EveryKeyHasOneNumberAndBack) {
  // Going from number to name and back must give the same number, which also rules out two numbers
  // sharing one name.
  for (int i = 0; i < eng::KeyNames::count(); ++i) {
    const std::string_view name = eng::KeyNames::nameAt(i);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(eng::KeyNames::indexOf(name), i) << name;
  }
  EXPECT_EQ(eng::KeyNames::indexOf("space"), eng::KeyNames::indexOf("Space"));
  // Pad buttons are not in the table, so they have no number and get -1.
  EXPECT_EQ(eng::KeyNames::indexOf("Pad a"), -1);
  // One below and one past the valid range, 0 to count() - 1, both give no name.
  EXPECT_EQ(eng::KeyNames::nameAt(-1), "");
  EXPECT_EQ(eng::KeyNames::nameAt(eng::KeyNames::count()), "");
  // The numbers are saved: the first ones never move.
  EXPECT_EQ(eng::KeyNames::indexOf("A"), 0);
  EXPECT_EQ(eng::KeyNames::indexOf("Space"), 36);
}

}  // namespace
