// The small visual behaviours: the pulse, the spin (and its skip out of sight), the house row's
// yaws, the sky countdown and the sky bonus's coin field.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <set>

#include "pickups/Coin.h"
#include "pickups/coins.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "presentation/Rotator.h"
#include "presentation/deyterolepta.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// The pulse grows for 0.666 s and shrinks for another 0.666 s, so a full cycle takes about 1.33 s.
// The checks fall at the end of three such legs and expect 1.2, 1 and 1.2; the third one shows
// that the cycle repeats. The tolerance of 0.02 is there because 0.666 s is not a whole number of
// 1/60 s frames.
TEST(VisualBehaviours, ThePulseGrowsTo1Point2AndBackEvery0Point666Seconds) {
  TestWorld w{"pulse"};
  ASSERT_TRUE(w.loadSceneText(
      R"({"objects": [{"name": "Sign", "components": [{"type": "NewBehaviourScript"}]}]})"));
  eng::GameObject* sign = w.find("Sign");
  w.step();
  w.run(0.666);
  EXPECT_NEAR(sign->transform().localScale().x, 1.2f, 0.02f);
  EXPECT_FLOAT_EQ(sign->transform().localScale().z, 1.f) << "x and y only";
  // The way back is read on y where the way out was read on x, so between them the checks cover
  // both scaled axes.
  w.run(0.666);
  EXPECT_NEAR(sign->transform().localScale().y, 1.f, 0.02f);
  w.run(0.666);
  EXPECT_NEAR(sign->transform().localScale().x, 1.2f, 0.02f) << "and on without end";
}

// Child a is authored with a yaw of 33 degrees, which must be replaced and not added to: 33 + 90
// would be 1.37 quarter turns and fail the rounding check. Its pitch of 10 degrees has to survive.
TEST(VisualBehaviours, HousesTurnByQuarterTurnsKeepingTheirTilt) {
  TestWorld w{"houses", 11};
  ASSERT_TRUE(w.loadSceneText(R"({"objects": [{"name": "Row", "components": [{"type": "houserot"}],
    "children": [{"name": "a", "rotation": [10, 33, 0]}, {"name": "b"}, {"name": "c"}, {"name": "d"},
                 {"name": "e"}, {"name": "f"}, {"name": "g"}, {"name": "h"}]}]})"));
  w.step();
  std::set<int> yaws;
  for (eng::Transform* c : w.find("Row")->transform().children()) {
    // The yaw is read from where the forward axis ends up, which avoids the several Euler triples
    // one rotation can have. A pitch of 10 degrees shortens the x and z parts alike, so it does
    // not disturb atan2.
    const glm::vec3 f = c->localRotation() * glm::vec3(0, 0, 1);
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    const float quarter = yaw / 90.f;
    EXPECT_NEAR(quarter, std::round(quarter), 1e-3f) << c->gameObject()->name();
    // Folds equal headings into one value from 0 to 3: -180 and 180 degrees give -2 and 2
    // quarters, and both become 2; -90 gives -1 and becomes 3.
    yaws.insert((static_cast<int>(std::lround(quarter)) + 4) % 4);
  }
  EXPECT_GT(yaws.size(), 1u) << "not all alike";
  // Turning about the vertical leaves the forward axis's height alone, so y still tells the pitch:
  // 10 degrees gives y = -sin(10) = -0.174, and asin(0.174) is 10 degrees again.
  const glm::vec3 fa = w.find("Row/a")->transform().localRotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(std::asin(-fa.y), glm::radians(10.f), 1e-3f) << "the pitch stays";
}

// Near and Far have the same spin of 180 degrees a second and differ in distance alone, 50 against
// 900 units along z. Still stands where Near does but sets no speed, so its zero yaw comes from
// the missing setting and not from being out of view.
TEST(VisualBehaviours, ASpinIsSkippedWhereNobodyCanSeeIt) {
  TestWorld w{"spin"};
  ASSERT_TRUE(w.loadSceneText(R"({"objects": [
    {"name": "Main Camera", "position": [0, 8, 0]},
    {"name": "Rig", "components": [{"type": "CameraController"}]},
    {"name": "Near", "position": [0, 0, 50], "components": [{"type": "Rotator", "Rotate_Y": 180}]},
    {"name": "Far", "position": [0, 0, 900], "components": [{"type": "Rotator", "Rotate_Y": 180}]},
    {"name": "Still", "position": [0, 0, 50], "components": [{"type": "Rotator"}]}]})"));
  w.step();
  w.run(0.5);
  auto yaw = [&](const char* n) {
    const glm::vec3 f = w.find(n)->transform().localRotation() * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
  };
  // Half a second at 180 degrees a second is 90 degrees. The tolerance of 3 degrees is one frame's
  // turn at 60 frames a second, and fabs leaves the direction of the spin open.
  EXPECT_NEAR(std::fabs(yaw("Near")), 90.f, 3.f);
  EXPECT_FLOAT_EQ(yaw("Far"), 0.f) << "past the end of the view";
  EXPECT_FLOAT_EQ(yaw("Still"), 0.f);
}

// Ended starts hidden and is shown by the onBonusEnded list, so it marks the moment that list
// runs. Neither list touches Light or hides Banner again; those changes are expected from the
// countdown component, through its lightt and aaa references.
const char* kCountdown = R"({"objects": [
  {"name": "Label", "components": [{"type": "Text", "text": "authored"},
     {"type": "deyterolepta", "lightt": {"ref": "/Light"}, "aaa": {"ref": "/Banner"},
      "onBonusStarted": [{"target": "/Banner", "call": "SetActive", "arg": true}],
      "onBonusEnded": [{"target": "/Ended", "call": "SetActive", "arg": true}]}]},
  {"name": "Light"}, {"name": "Banner", "active": false}, {"name": "Ended", "active": false}]})";

// The countdown lasts one second longer than the saved number, because the 0 is shown for a second
// too: 10 ends after 11 s, 3 after 4 s, and a saved 0 still takes 1 s.
TEST(VisualBehaviours, TheSkyCountdownCountsTheSavedSecondsAndThenEnds) {
  struct Case {
    int deyter;
    double endsAfter;
  };
  for (Case c : {Case{10, 11.0}, Case{0, 1.0}, Case{3, 4.0}}) {
    SCOPED_TRACE(c.deyter);
    TestWorld w{"countdown"};
    // The number is saved before the scene is loaded, so the countdown finds it whether it is read
    // at loading or at playy().
    eng::Prefs::setInt("deyter", c.deyter);
    ASSERT_TRUE(w.loadSceneText(kCountdown));
    w.step();
    deyterolepta::Instance()->playy();
    auto* text = w.find("Label")->getComponent<eng::Text>();
    EXPECT_EQ(text->text, std::to_string(c.deyter));
    EXPECT_FALSE(w.find("Light")->activeSelf());
    EXPECT_TRUE(w.find("Banner")->activeSelf());
    // The end is bracketed to a tenth of a second on either side: for a saved 3 the checks fall at
    // 3.9 s, with the label at 0 and Ended still hidden, and at 4.1 s.
    w.run(c.endsAfter - 0.1);
    EXPECT_FALSE(w.find("Ended")->activeSelf()) << "not yet";
    if (c.deyter > 0) {
      EXPECT_EQ(text->text, "0");
    }
    w.run(0.2);
    EXPECT_TRUE(w.find("Ended")->activeSelf());
    EXPECT_EQ(text->text, "");
    EXPECT_TRUE(w.find("Light")->activeSelf());
    EXPECT_FALSE(w.find("Banner")->activeSelf());
  }
}

// Lanes are 6 apart, so a row may start at most 6 from the row before it: after a row at -6 come
// -6 or 0, never 6. The coins of a row are 7 apart and rows start 35 apart, which keeps an even 7
// from one row's last coin to the next row's first.
TEST(VisualBehaviours, TheSkyCoinFieldIsFourteenRowsOfFiveThatNeverJumpTwoLanes) {
  TestWorld w{"sky-field", 4};
  ASSERT_TRUE(w.loadSceneText(R"({"objects": [
    {"name": "Game", "components": [{"type": "Controller"}]},
    {"name": "Player", "position": [0, 1000, 500]},
    {"name": "playerController"},
    {"name": "Coin", "position": [0, -50, 0]},
    {"name": "Field", "components": [{"type": "coins", "coinss": {"ref": "/Coin"}, "parentcoins": {"ref": "/Field/Holder"}}],
     "children": [{"name": "Holder"}]}]})"));
  w.step();
  w.find("Player")->transform().setPosition({0, 1000, 500});  // the runner's reset put it at 0
  coins* field = coins::Instance();
  ASSERT_NE(field, nullptr);
  for (int round = 0; round < 20; ++round) {
    // Cycles the starting lane through -6, 0 and 6, since the first row is held to the two-lane
    // rule against prinposo as well.
    field->prinposo = (round % 3 - 1) * 6.f;
    float previous = field->prinposo;
    field->coi();
    w.step();  // the last field's coins go at the end of the frame
    eng::GameObject* holder = w.find("Field/Holder");
    ASSERT_EQ(holder->transform().childCount(), 70) << "the last field was cleared first";
    for (int i = 0; i < 14; ++i) {
      // The checks rely on the holder's children being in laying order: child i * 5 opens row i
      // and the next four follow it. Row 0 starts at z 535 and row 13 at 990.
      const glm::vec3 first = holder->transform().child(i * 5)->position();
      EXPECT_LE(std::fabs(first.x - previous), 6.f) << "row " << i;
      EXPECT_FLOAT_EQ(first.y, 1000.f);
      EXPECT_NEAR(first.z, 500.f + 35.f * (i + 1), 1e-3f);
      for (int j = 1; j < 5; ++j) {
        const glm::vec3 p = holder->transform().child(i * 5 + j)->position();
        EXPECT_FLOAT_EQ(p.x, first.x);
        EXPECT_NEAR(p.z - first.z, 7.f * j, 1e-3f);
      }
      previous = first.x;
    }
  }
}

// The field's coins are laid again by the next sky bonus of the same launch: collected, pulled
// by the magnet or left, each is back in its place, shown and collectable, and none is copied.
TEST(VisualBehaviours, ASecondSkyBonusLaysTheSameCoinsAgainAsNewOnes) {
  TestWorld w{"sky-field-again", 4};
  ASSERT_TRUE(w.loadSceneText(R"({"objects": [
    {"name": "Game", "components": [{"type": "Controller"}]},
    {"name": "Player", "position": [0, 1000, 500]},
    {"name": "playerController"},
    {"name": "Field", "components": [{"type": "coins", "coinss": {"template": "stages/coin_sky"}, "parentcoins": {"ref": "/Field/Holder"}}],
     "children": [{"name": "Holder"}]}]})"));
  w.step();
  w.find("Player")->transform().setPosition({0, 1000, 500});
  coins* field = coins::Instance();
  ASSERT_NE(field, nullptr);
  eng::GameObject* holder = w.find("Field/Holder");
  // Looks the coin up by its place in the holder at the time of the call, so after the second
  // laying the same index may name a different object.
  auto coinAt = [&](int i) { return holder->transform().child(i)->gameObject(); };
  auto trigger = [](eng::GameObject* coin) {
    return coin->findChild("trigger")->getComponent<eng::Collider>();
  };

  field->prinposo = 0.f;
  field->coi();
  w.step();
  ASSERT_EQ(holder->transform().childCount(), 70);
  std::set<eng::GameObject*> firstField;
  for (int i = 0; i < 70; ++i) firstField.insert(coinAt(i));
  // One collected, one pulled off by the magnet with its trigger off, one shrunk and turned.
  coinAt(3)->getComponent<Coin>()->pickUp();
  EXPECT_FALSE(coinAt(3)->activeSelf());
  trigger(coinAt(10))->setEnabled(false);
  coinAt(10)->transform().setPosition({40, 990, 100});
  coinAt(20)->transform().setLocalScale(glm::vec3(0.1f));
  coinAt(20)->findChild("coinMesh")->transform().setLocalPosition({0, 9, 0});
  w.run(0.5);

  // Set back to 0 so that the first row of the second field can be measured from a known lane, the
  // 0 that previous starts with below.
  field->prinposo = 0.f;
  field->coi();
  w.step();
  ASSERT_EQ(holder->transform().childCount(), 70);
  std::set<eng::GameObject*> secondField;
  for (int i = 0; i < 70; ++i) secondField.insert(coinAt(i));
  // Sets of pointers are compared, so the copies may change places among themselves; a new copy or
  // a lost one would make the sets differ.
  EXPECT_EQ(secondField, firstField) << "the same copies, none made";
  float previous = 0.f;
  for (int i = 0; i < 14; ++i) {
    const glm::vec3 first = coinAt(i * 5)->transform().position();
    EXPECT_LE(std::fabs(first.x - previous), 6.f) << "row " << i;
    for (int j = 0; j < 5; ++j) {
      eng::GameObject* coin = coinAt(i * 5 + j);
      const glm::vec3 p = coin->transform().position();
      EXPECT_FLOAT_EQ(p.x, first.x) << i * 5 + j;
      EXPECT_FLOAT_EQ(p.y, 1000.f) << i * 5 + j;
      EXPECT_NEAR(p.z, 500.f + 35.f * (i + 1) + 7.f * j, 1e-3f) << i * 5 + j;
      EXPECT_TRUE(coin->activeInHierarchy()) << i * 5 + j;
      EXPECT_TRUE(trigger(coin)->enabled()) << i * 5 + j;
      EXPECT_EQ(coin->transform().lossyScale(), glm::vec3(1.f)) << i * 5 + j;
      // Coin 20 had its mesh lifted to y 9 above, so this covers the child's own offset, which
      // resetting the coin's position and scale would not restore.
      EXPECT_EQ(coin->findChild("coinMesh")->transform().localPosition(), glm::vec3(0, 1.7f, 0))
          << i * 5 + j;
    }
    previous = first.x;
  }
  // A coin of the second field is collected as one of the first was.
  coinAt(3)->getComponent<Coin>()->pickUp();
  EXPECT_FALSE(coinAt(3)->activeSelf());
}

}  // namespace
