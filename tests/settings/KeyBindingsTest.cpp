// Remapped keys: a key taken from another action swaps, keys that steer or go back cannot be
// taken, saved choices come back at the next launch, unusable saved values are reported, and
// the settings panel asks for a key and takes the next one (the back key cancels the question).
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"
#include "platform/ui/Text.h"
#include "settings/KeyBindingButton.h"
#include "settings/KeyBindings.h"
#include "tests/support/MainSceneWorld.h"

namespace {

using eng::Input;
using eng::KeyNames;
using eng::Prefs;
using extras_test::MainSceneWorld;

const KeyBindings::Action& action(const char* name) { return *KeyBindings::find(name); }

TEST(KeyBindings, ATakenKeySwapsAndTheSteeringKeysStay) {
  testing_support::TestWorld world("extras_bind");
  ASSERT_TRUE(KeyBindings::bind(action("jump"), "Space"));
  EXPECT_EQ(Input::keyBinding("W"), "Space");
  EXPECT_EQ(Prefs::getInt("keyJump", -1), KeyNames::indexOf("Space"));
  ASSERT_TRUE(KeyBindings::bind(action("roll"), "Space"));
  EXPECT_EQ(KeyBindings::keyFor(action("roll")), "Space");
  EXPECT_EQ(KeyBindings::keyFor(action("jump")), "S") << "jump takes roll's old key";
  EXPECT_EQ(Prefs::getInt("keyJump", -1), KeyNames::indexOf("S"));
  for (const char* reserved : {"Up", "Left", "Escape", "F11", "Pad a", "NoSuchKey"}) {
    EXPECT_FALSE(KeyBindings::bind(action("left"), reserved)) << reserved;
    EXPECT_EQ(KeyBindings::keyFor(action("left")), "A");
  }
  KeyBindings::resetAll();
  for (const KeyBindings::Action& a : KeyBindings::actions())
    EXPECT_EQ(KeyBindings::keyFor(a), a.readAs);
}

TEST(KeyBindings, SavedChoicesComeBackAndUnusableOnesAreReported) {
  testing_support::TestWorld world("extras_bind_saved");
  Prefs::setInt("keyKick", KeyNames::indexOf("K"));
  Prefs::setInt("keyLeft", 9999);
  Prefs::setInt("keyRight", KeyNames::indexOf("Up"));
  KeyBindings::applySaved();
  EXPECT_EQ(Input::keyBinding("Left Ctrl"), "K");
  EXPECT_EQ(Input::keyBinding("A"), "A");
  EXPECT_EQ(Input::keyBinding("D"), "D");
  EXPECT_EQ(
      world.log().count("saved \"keyLeft\" is 9999, not a key that can be bound; LEFT stays on A"),
      1);
  EXPECT_EQ(world.log().count("saved \"keyRight\""), 1);
  EXPECT_EQ(Prefs::getInt("keyLeft", 0), 9999) << "nothing saved is overwritten";
  // Two actions saved on one key would both act on it: every action keeps its own key.
  Prefs::setInt("keyJump", KeyNames::indexOf("K"));
  KeyBindings::applySaved();
  EXPECT_EQ(Input::keyBinding("W"), "W");
  EXPECT_EQ(Input::keyBinding("Left Ctrl"), "Left Ctrl");
  EXPECT_EQ(world.log().count("are saved on the same key (K)"), 1);
}

TEST(KeyBindings, ThePanelAsksForAKeyTakesTheNextOneAndTheBackKeyCancels) {
  MainSceneWorld w("extras_bind_panel");
  ASSERT_TRUE(w.launch());
  w.press("UI/Menu/SettingsButton");
  eng::Text* label = w.world.find("UI/SettingsPanel/JumpKey/Key/Label")->getComponent<eng::Text>();
  EXPECT_EQ(label->text, "W");
  w.press("UI/SettingsPanel/JumpKey/Key");
  EXPECT_EQ(label->text, "PRESS A KEY");
  w.key("Down");  // arrows steer and stay; the question waits
  EXPECT_EQ(label->text, "NOT Down");
  EXPECT_NE(KeyBindingButton::listening(), nullptr);
  w.key("J");
  EXPECT_EQ(label->text, "J");
  EXPECT_EQ(Input::keyBinding("W"), "J");
  EXPECT_EQ(Prefs::getInt("keyJump", -1), KeyNames::indexOf("J"));
  EXPECT_EQ(KeyBindingButton::listening(), nullptr);

  w.press("UI/SettingsPanel/JumpKey/Key");
  w.back();
  EXPECT_EQ(label->text, "J") << "the back key cancels the question";
  EXPECT_TRUE(w.shown("UI/SettingsPanel")) << "and leaves the panel open";
  w.press("UI/SettingsPanel/ResetKeys");
  EXPECT_EQ(label->text, "W");
  w.back();
  EXPECT_FALSE(w.shown("UI/SettingsPanel"));
}

}  // namespace
