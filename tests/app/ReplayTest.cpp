// Replay files read line by line: every verb, plain decimal times and numbers only, each
// fault named by file and line, and many events at one time handled in linear time.
#include <gtest/gtest.h>

#include <ctime>

#include "app/Replay.h"

namespace {

// One faulty replay text and the error it must give. The text is a std::string rather than a C
// string because one case carries a NUL character inside it.
struct BadLine {
  std::string text;
  const char* says;  // the whole message
};

TEST(ReplayParse, ABadLineIsNamedByFileAndLine) {
  const BadLine cases[] = {
      {"nan swipe up",
       "r.replay:1: expected a time in game seconds at the start of the line (a plain decimal "
       "number, not \"nan\")"},
      {"1 tap 1 1\ninf tap 1 1",
       "r.replay:2: expected a time in game seconds at the start of the line (a plain decimal "
       "number, not \"inf\")"},
      {"1e999 back",
       "r.replay:1: expected a time in game seconds at the start of the line (a plain decimal "
       "number, not \"1e999\")"},
      {"0x10 back",
       "r.replay:1: expected a time in game seconds at the start of the line (a plain decimal "
       "number, not \"0x10\")"},
      {"-1 back",
       "r.replay:1: expected a time in game seconds at the start of the line (a plain decimal "
       "number, not \"-1\")"},
      {"2 back\n1 back", "r.replay:2: expected times in increasing order"},
      {"1 tap nan 3", "r.replay:1: expected tap <x> <y> in window pixels (plain decimal numbers)"},
      {"1 tap 3 inf", "r.replay:1: expected tap <x> <y> in window pixels (plain decimal numbers)"},
      {"1 swipe sideways", "r.replay:1: expected swipe up, down, left or right"},
      {"1 touch press 0 1 1",
       "r.replay:1: expected touch down|move|up <finger> <x> <y> (a whole finger number, window "
       "pixels)"},
      {"1 touch down 0.5 1 1",
       "r.replay:1: expected touch down|move|up <finger> <x> <y> (a whole finger number, window "
       "pixels)"},
      {"1 touch move 1 2",
       "r.replay:1: expected touch down|move|up <finger> <x> <y> (a whole finger number, window "
       "pixels)"},
      {"1 press", "r.replay:1: expected a button's name path or caption after \"press\""},
      {"1 press   # only a comment",
       "r.replay:1: expected a button's name path or caption after \"press\""},
      {"1 pickup", "r.replay:1: expected pickup <TrackObjectType> such as PowerupVacuum"},
      {"1 pickup Vacuum",
       "r.replay:1: expected pickup <TrackObjectType> such as PowerupVacuum (\"Vacuum\" is not "
       "one)"},
      {"1 pickup PowerupVacuum now",
       "r.replay:1: expected nothing more on the line, found \"now\""},
      {std::string("1 jump\0now", 10),
       "r.replay:1: expected swipe, key, tap, touch, back, press, pickup or pad, not "
       "\"jump\\u0000now\""},
      {"1 pad",
       "r.replay:1: expected pad connect, disconnect, <button> [down|up], stick <direction> or "
       "axis <axis> <value>"},
      {"1 pad jump",
       "r.replay:1: expected pad connect, disconnect, stick, axis or a gamepad button (a, b, x, y, "
       "start, "
       "back, dpup, dpdown, dpleft, dpright, ...), not \"jump\""},
      {"1 pad a twice",
       "r.replay:1: expected pad a down or up (or nothing, for a press of one frame), not "
       "\"twice\""},
      {"1 pad stick sideways", "r.replay:1: expected pad stick left, right, up or down"},
      {"1 pad axis wheel 1",
       "r.replay:1: expected pad axis leftx, lefty, rightx, righty, lefttrigger or righttrigger "
       "(not \"wheel\")"},
      {"1 pad axis leftx 1.5",
       "r.replay:1: expected an axis value from -1 to 1 after \"pad axis leftx\""},
      {"1 pad axis leftx nan",
       "r.replay:1: expected an axis value from -1 to 1 after \"pad axis leftx\""},
      {"1 pad connect now", "r.replay:1: expected nothing more on the line, found \"now\""},
      {"1 ju\x01mp",
       "r.replay:1: expected swipe, key, tap, touch, back, press, pickup or pad, not "
       "\"ju\\u0001mp\""},
  };
  for (const BadLine& c : cases) {
    // The cases share one loop body, so the trace tells which of them a failure belongs to.
    SCOPED_TRACE(c.says);
    // A fresh string for each case, so that a message left by the previous one cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(Replay::parse(c.text, "r.replay", error));
    EXPECT_EQ(error, c.says);
  }
}

TEST(ReplayParse, PressAndPickupComeOutAsActionsAtTheirTimes) {
  std::string error;
  auto r = Replay::parse(
      "0.5 press  HOW TO PLAY  \n0.5 tap 10 20\n1.25 press Tovo/BuySelectButton\n"
      "2 pickup PowerupVacuum # ahead\n",
      "r.replay", error);
  ASSERT_TRUE(r) << error;
  std::vector<eng::AppEvent> events;
  std::vector<ReplayAction> actions;
  // At 1.0 both lines of 0.5 are due, while those of 1.25 and 2 have to wait.
  r->due(1.0, 540, 960, events, actions);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].kind, ReplayAction::Kind::Press);
  EXPECT_EQ(actions[0].text, "HOW TO PLAY") << "the rest of the line, trimmed";
  // The action carries the time written in the file, not the 1.0 at which it was asked for.
  EXPECT_DOUBLE_EQ(actions[0].time, 0.5);
  ASSERT_EQ(events.size(), 1u) << "the tap's press; actions are not input";
  EXPECT_EQ(events[0].kind, eng::AppEventKind::PointerDown);
  r->due(3.0, 540, 960, events, actions);
  // due() appends to the lists it is given: one action from the first call plus two from this one.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[1].text, "Tovo/BuySelectButton");
  EXPECT_EQ(actions[2].kind, ReplayAction::Kind::Pickup);
  // The trailing "# ahead" is a comment and must not end up in the text.
  EXPECT_EQ(actions[2].text, "PowerupVacuum");
  EXPECT_TRUE(r->finished());

  // Callers that carry out no actions still get every input event.
  auto plain = Replay::parse("0.5 press PLAY\n0.5 back\n", "r.replay", error);
  ASSERT_TRUE(plain);
  events.clear();
  // A back line becomes an Escape key press with its release in a later call, so two calls are
  // needed to collect both events. The press PLAY line adds nothing here.
  plain->due(1.0, 540, 960, events);
  plain->due(1.1, 540, 960, events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key, "Escape");
  EXPECT_EQ(events[1].kind, eng::AppEventKind::KeyUp);
}

// Follows pad lines through time: a bare button or stick line lets go by itself, while an explicit
// down holds until its own up. The action list is cleared between calls, so the indexes count from
// the latest call.
TEST(ReplayParse, PadLinesComeOutAsActionsAndLetGoFramesLater) {
  std::string error;
  auto r = Replay::parse(
      "0.5 pad connect\n1 pad a\n1 pad stick left\n2 pad start down\n2.5 pad start up\n"
      "3 pad axis lefty -0.25\n4 pad disconnect\n",
      "r.replay", error);
  ASSERT_TRUE(r) << error;
  EXPECT_TRUE(r->usesPad());
  std::vector<eng::AppEvent> events;
  std::vector<ReplayAction> actions;
  using K = ReplayAction::Kind;
  // A line is due at exactly its own time, not only after it.
  r->due(0.5, 540, 960, events, actions);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].kind, K::PadConnect);
  actions.clear();
  r->due(1.0, 540, 960, events, actions);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].kind, K::PadButton);
  EXPECT_EQ(actions[0].text, "a");
  EXPECT_EQ(actions[0].value, 1.f);
  EXPECT_EQ(actions[1].kind, K::PadAxis);
  // A stick direction is delivered as an axis value: left is -1 on leftx.
  EXPECT_EQ(actions[1].text, "leftx");
  EXPECT_EQ(actions[1].value, -1.f);
  // One frame later the button lets go; the stick comes back after four.
  std::vector<std::vector<ReplayAction>> frames;
  // Steps four frames of a sixtieth of a second past 1.0, keeping each frame's actions apart so
  // that the moment of each release can be checked.
  for (int f = 1; f <= 4; ++f) {
    actions.clear();
    r->due(1.0 + f / 60.0, 540, 960, events, actions);
    frames.push_back(actions);
  }
  ASSERT_EQ(frames[0].size(), 1u);
  EXPECT_EQ(frames[0][0].text, "a");
  EXPECT_EQ(frames[0][0].value, 0.f);
  // Two quiet frames show that the button's release is not repeated and that the stick is still
  // held.
  EXPECT_TRUE(frames[1].empty() && frames[2].empty());
  ASSERT_EQ(frames[3].size(), 1u);
  EXPECT_EQ(frames[3][0].text, "leftx");
  EXPECT_EQ(frames[3][0].value, 0.f);
  actions.clear();
  r->due(5.0, 540, 960, events, actions);
  // One late call catches up on everything from 2 to 4 seconds in file order: start down, start
  // up, the axis and the disconnect. A release added by itself after "down" would make a fifth
  // action.
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[0].value, 1.f) << "start down stays down";
  EXPECT_EQ(actions[1].value, 0.f);
  EXPECT_FLOAT_EQ(actions[2].value, -0.25f);
  EXPECT_EQ(actions[3].kind, K::PadDisconnect);
  EXPECT_TRUE(events.empty()) << "pad lines are no window events";
  EXPECT_TRUE(r->finished());
  auto none = Replay::parse("1 back\n", "r.replay", error);
  EXPECT_FALSE(none->usesPad());
}

// Guards against work that grows with the square of the pending events: 100000 releases each
// scanning the others would take about 10^10 steps. The x values run from 0 to 499 over and over,
// which allows a check of the order at the end.
TEST(ReplayDue, AHundredThousandTapsAtOneTimeCostLinearTime) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "1.0 tap " + std::to_string(i % 500) + " 10\n";
  // Taken after the text is built, so the measured span covers parsing and both due() calls but
  // not the string building.
  const std::clock_t start = std::clock();  // processor time: other processes do not count
  std::string error;
  auto r = Replay::parse(text, "taps.replay", error);
  ASSERT_TRUE(r) << error;
  std::vector<eng::AppEvent> events;
  std::vector<ReplayAction> actions;
  r->due(1.0, 540, 960, events, actions);
  EXPECT_EQ(events.size(), 100000u) << "every press in the frame of their time";
  events.clear();
  // 1.02 is a little more than one sixtieth of a second after the presses, enough for the releases
  // to be due. The list was cleared, so the count is of releases alone.
  r->due(1.02, 540, 960, events, actions);
  EXPECT_EQ(events.size(), 100000u) << "and every release in the next";
  // The last tap has i = 99999, and 99999 % 500 is 499.
  EXPECT_EQ(events[99999].x, 499.f) << "in the order written";
  EXPECT_TRUE(r->finished());
  const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
  // The limit is deliberately wide, so that a slow machine passes and only a change in the order
  // of growth fails.
  EXPECT_LT(seconds, 10.0) << "the releases once took more than a minute";
}

}  // namespace
