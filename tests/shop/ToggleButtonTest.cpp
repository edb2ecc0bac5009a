// The toggle switch: its start from the saved key, flips through its button, what it writes and
// when, and the event lists it fires.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "shop/ToggleButton.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

namespace {

using shop_test::tap;
using testing_support::TestWorld;

// Hears the switch's lists and notes what the key held at that moment.
class SwitchProbe : public eng::Component {
 public:
  std::string key;
  std::vector<std::pair<std::string, int>> heard;  // ("on" | "off", saved value then)
  // Reads the key during the call, not after it, which lets a test tell whether the switch wrote
  // before firing its list. -1 stands for no stored value.
  void heardOn() { heard.emplace_back("on", eng::Prefs::getInt(key, -1)); }
  void heardOff() { heard.emplace_back("off", eng::Prefs::getInt(key, -1)); }
  // These names are the ones the scene text uses: "key" is filled from the JSON, and the switch's
  // lists call "heardOn" and "heardOff".
  static void describe(eng::TypeBuilder<SwitchProbe>& b) {
    b.field<&SwitchProbe::key>("key")
        .op<&SwitchProbe::heardOn>("heardOn")
        .op<&SwitchProbe::heardOff>("heardOff");
  }
};

// A switch under a canvas: the knob slides from x = -40 (off) to +40 (on).
std::string switchScene(const std::string& pref, bool authoredOn) {
  // The knob must be placed to match the authored state, because its tween starts disabled. With
  // no key and the switch authored on, nothing fires and the knob is still expected at 40.
  const std::string knobX = authoredOn ? "40" : "-40";
  return R"({"scene": "T", "objects": [)" +
         shop_test::canvas(R"(
    {"name": "Switch", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 100]},
      {"type": "Image", "shape": "RoundedRect", "cornerRadius": 50},
      {"type": "Button", "onClick": [{"target": "/UI/Switch", "call": "toggleSwitch"}]},
      {"type": "ToggleButton", "toggleTween": {"ref": "/UI/Switch/Knob"}, "togglePref": ")" +
                           pref + R"(", "toggleState": )" + (authoredOn ? "true" : "false") + R"(,
       "onToggleOn": [{"target": "/Probe", "call": "heardOn"}],
       "onToggleOff": [{"target": "/Probe", "call": "heardOff"}]}],
     "children": [{"name": "Knob", "position": [)" +
                           knobX + R"(, 0, 0], "components": [
       {"type": "RectTransform", "sizeDelta": [90, 90]},
       {"type": "Image", "shape": "Circle"},
       {"type": "TweenPosition", "enabled": false, "from": [-40, 0, 0], "to": [40, 0, 0],
        "duration": 0.2}]}]})") +
         R"(, {"name": "Probe", "components": [{"type": "SwitchProbe", "key": ")" + pref +
         R"("}]}]})";
}

// TestWorld registers the engine's and the game's types but not this probe, so this must run
// before any scene text naming "SwitchProbe" is loaded.
void registerProbe() { eng::Registry::instance().add<SwitchProbe>("SwitchProbe"); }

class ToggleButtonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerProbe(); }
  // Stores the value before the scene loads, because the switch reads its key when it starts.
  // Passing nullopt leaves the key absent, which is a different case from storing 0.
  void load(const std::string& pref, bool authoredOn, std::optional<int> stored) {
    if (stored) eng::Prefs::setInt(pref, *stored);
    ASSERT_TRUE(world.loadSceneText(switchScene(pref, authoredOn)));
    world.step();
    toggle = world.find("UI/Switch")->getComponent<ToggleButton>();
    probe = world.find("Probe")->getComponent<SwitchProbe>();
  }
  float knobX() { return world.find("UI/Switch/Knob")->transform().localPosition().x; }

  TestWorld world{"toggle_button"};
  ToggleButton* toggle = nullptr;
  SwitchProbe* probe = nullptr;
};

using Heard = std::vector<std::pair<std::string, int>>;

// Uses no fixture, because each row needs a world of its own and ToggleButtonTest holds a single
// one for the whole test.
TEST(ToggleButtonStart, OnlyAStoredOneTurnsItOn) {
  registerProbe();
  struct Case {
    const char* name;
    std::optional<int> stored;
    bool authoredOn;
    bool on;
    Heard heard;
  };
  // Only a stored 1 changes anything at the start. In the third row the switch is authored off,
  // turns on, and the probe hears "on" while the key reads 1. A stored 0 does not turn off a
  // switch authored on, so the fifth row stays on and hears nothing.
  const Case cases[] = {
      {"absent key, authored off: stays off", std::nullopt, false, false, {}},
      {"0, authored off: no off list", 0, false, false, {}},
      {"1: turns on and fires the on list", 1, false, true, {{"on", 1}}},
      {"absent key, authored on: stays as authored", std::nullopt, true, true, {}},
      {"0, authored on: still as authored", 0, true, true, {}},
      {"2 is not 1", 2, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each new world opens the saved values on an emptied directory. Without that, the 1 stored
    // for the third row would still be there in the fourth, which needs the key absent.
    TestWorld w{"toggle_start"};
    if (c.stored) eng::Prefs::setInt("audio", *c.stored);
    ASSERT_TRUE(w.loadSceneText(switchScene("audio", c.authoredOn)));
    // Longer than the knob's 0.2 second slide, so its position is checked at rest.
    w.run(0.3);
    EXPECT_EQ(w.find("UI/Switch")->getComponent<ToggleButton>()->toggleState, c.on);
    EXPECT_EQ(w.find("Probe")->getComponent<SwitchProbe>()->heard, c.heard);
    EXPECT_FLOAT_EQ(w.find("UI/Switch/Knob")->transform().localPosition().x, c.on ? 40.f : -40.f);
    EXPECT_EQ(eng::Prefs::hasKey("audio"), c.stored.has_value()) << "start writes nothing";
  }
}

TEST_F(ToggleButtonTest, PressesFlipItWritingTheKeyBeforeTheListsFire) {
  load("audio", false, std::nullopt);
  tap(world, "UI/Switch");
  EXPECT_TRUE(toggle->toggleState);
  EXPECT_EQ(eng::Prefs::getInt("audio", -1), 1);
  world.run(0.25);
  EXPECT_FLOAT_EQ(knobX(), 40.f);
  tap(world, "UI/Switch");
  EXPECT_FALSE(toggle->toggleState);
  EXPECT_EQ(eng::Prefs::getInt("audio", -1), 0);
  world.run(0.25);
  EXPECT_FLOAT_EQ(knobX(), -40.f);
  tap(world, "UI/Switch");
  // Each pair holds the new state's value, so the key was written first. Had the list fired before
  // the write, the first pair would be ("on", -1).
  EXPECT_EQ(probe->heard, (Heard{{"on", 1}, {"off", 0}, {"on", 1}}));
}

TEST_F(ToggleButtonTest, WithoutAKeyItWorksButWritesNothing) {
  load("", false, std::nullopt);
  tap(world, "UI/Switch");
  tap(world, "UI/Switch");
  toggle->doToggleOff();  // setting the state it already has still fires
  // The two taps give "on" and "off", and the direct call adds the second "off". The saved value
  // reads -1 each time because nothing was stored.
  EXPECT_EQ(probe->heard, (Heard{{"on", -1}, {"off", -1}, {"off", -1}}));
  // Checks the whole store, so a write under any other name would fail too.
  EXPECT_TRUE(eng::Prefs::values().empty());
}

}  // namespace
