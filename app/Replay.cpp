/*
 * Reads a script of timed input lines into steps and plays them back frame by frame. parse()
 * checks the whole text first and gives up at the first bad line, so playback meets well-formed
 * steps in time order. due() then hands out what falls in the frame: window events for swipes,
 * taps, keys and touches, and separate actions for button presses, pickups and the gamepad, which
 * the caller has to carry out. Releases that belong to later frames wait in hand_ or
 * pendingActions_, so due() has to be called each frame, even after the last step has been taken.
 */
#include "app/Replay.h"

#include <cmath>
#include <sstream>

#include "app/DecimalNumber.h"
#include "base/TrackObject.h"
#include "platform/scene_file/BoundedFile.h"
#include "platform/scene_file/SafeText.h"

namespace {
// Strips a trailing carriage return as well, so a key name or caption from a file with Windows
// line ends still matches.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  size_t first = s.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : s.substr(first);
}

// The gamepad's buttons and axes as SDL's game controller API names them.
constexpr const char* kPadButtons[] = {"a",
                                       "b",
                                       "x",
                                       "y",
                                       "back",
                                       "guide",
                                       "start",
                                       "leftstick",
                                       "rightstick",
                                       "leftshoulder",
                                       "rightshoulder",
                                       "dpup",
                                       "dpdown",
                                       "dpleft",
                                       "dpright",
                                       "misc1",
                                       "paddle1",
                                       "paddle2",
                                       "paddle3",
                                       "paddle4",
                                       "touchpad"};
constexpr const char* kPadAxes[] = {"leftx",  "lefty",       "rightx",
                                    "righty", "lefttrigger", "righttrigger"};
constexpr int kStickFrames = 4;  // a stick flick: pushed this many frames, then centred

// The array's length is deduced from the argument, so a name can be added to a list without
// keeping a count. The match is exact, including case.
template <size_t N>
bool oneOf(const std::string& name, const char* const (&names)[N]) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

bool isObjectType(const std::string& name) {
  for (const auto& [type, typeName] : eng::EnumNames<TrackObject::ObjectType>::list())
    if (name == typeName) return true;
  return false;
}
}  // namespace

// Reading is capped at kMaxBytes. The path doubles as the label, so a parse error reads as
// path:line: expected and so on.
std::optional<Replay> Replay::load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!eng::readBoundedFile(path, kMaxBytes, text, why)) {
    error = eng::printable(path) + ": " + why;
    return std::nullopt;
  }
  return parse(text, path, error);
}

std::optional<Replay> Replay::parse(const std::string& text, const std::string& label,
                                    std::string& error) {
  Replay r;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  double last = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number in an error is the one an editor shows.
    ++number;
    // The cut is made before any word is read, so a key name or caption cannot contain a #.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string timeText;
    if (!(words >> timeText)) continue;  // blank or comment
    // The message is completed here, and the nullopt it returns becomes parse()'s own result,
    // which discards the steps read so far.
    auto fail = [&](const std::string& expected) {
      error = eng::printable(label) + ":" + std::to_string(number) + ": expected " + expected;
      return std::nullopt;
    };
    Step s{};
    if (!parseDecimal(timeText, s.time) || s.time < 0)
      return fail("a time in game seconds at the start of the line (a plain decimal number, not " +
                  eng::quotedText(timeText) + ")");
    // Equal times pass, and such steps play in file order. due() stops at the first step that is
    // still ahead, so an earlier time further down would be held back behind it.
    if (s.time < last) return fail("times in increasing order");
    last = s.time;
    std::string verb;
    if (!(words >> verb))
      return fail("swipe, key, tap, touch, back, press, pickup or pad after the time");
    if (verb == "swipe") {
      std::string dir;
      words >> dir;
      s.kind = Kind::Swipe;
      if (dir == "up") {
        s.dy = -1;
      } else if (dir == "down") {
        s.dy = 1;
      } else if (dir == "left") {
        s.dx = -1;
      } else if (dir == "right") {
        s.dx = 1;
      } else {
        return fail("swipe up, down, left or right");
      }
    } else if (verb == "key") {
      s.kind = Kind::Key;
      // Takes the rest of the line rather than one word, so a name with a space such as Left Shift
      // stays whole. It also leaves nothing for the check for extra words below.
      std::getline(words >> std::ws, s.text);
      s.text = trimmed(s.text);
      if (s.text.empty()) return fail("a key name after \"key\" (SDL names: W, Up, Space, Escape)");
    } else if (verb == "tap") {
      s.kind = Kind::Tap;
      std::string xs, ys;
      double x = 0, y = 0;
      if (!(words >> xs >> ys) || !parseDecimal(xs, x) || !parseDecimal(ys, y) ||
          std::abs(x) > 1e6 || std::abs(y) > 1e6)
        return fail("tap <x> <y> in window pixels (plain decimal numbers)");
      s.x = static_cast<float>(x);
      s.y = static_cast<float>(y);
    } else if (verb == "touch") {
      s.kind = Kind::Touch;
      std::string phase, fingerText, xs, ys;
      double finger = 0, x = 0, y = 0;
      words >> phase;
      // -1 marks a missing or unknown phase and is refused by the next test; due() tells the other
      // three apart by number.
      s.touchPhase = phase == "down" ? 0 : phase == "move" ? 1 : phase == "up" ? 2 : -1;
      // The range is tested before the cast to an integer, because converting a double that does
      // not fit is undefined. The comparison after it refuses fractions: 2.5 becomes 2, which
      // differs.
      if (s.touchPhase < 0 || !(words >> fingerText >> xs >> ys) ||
          !parseDecimal(fingerText, finger) || finger < 0 || finger > 1e6 ||
          finger != static_cast<double>(static_cast<int64_t>(finger)) || !parseDecimal(xs, x) ||
          !parseDecimal(ys, y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
        return fail("touch down|move|up <finger> <x> <y> (a whole finger number, window pixels)");
      s.finger = static_cast<int64_t>(finger);
      s.x = static_cast<float>(x);
      s.y = static_cast<float>(y);
    } else if (verb == "back") {
      s.kind = Kind::Back;
    } else if (verb == "press") {
      s.kind = Kind::Press;
      std::getline(words >> std::ws, s.text);
      s.text = trimmed(s.text);
      if (s.text.empty()) return fail("a button's name path or caption after \"press\"");
    } else if (verb == "pickup") {
      s.kind = Kind::Pickup;
      if (!(words >> s.text) || !isObjectType(s.text))
        return fail(
            "pickup <TrackObjectType> such as PowerupVacuum" +
            (s.text.empty() ? std::string() : " (" + eng::quotedText(s.text) + " is not one)"));
    } else if (verb == "pad") {
      s.kind = Kind::Pad;
      // An empty string means the pad line was good; otherwise it is the expected form, which
      // fail() puts after the label and line number.
      if (std::string expected = parsePad(words, s); !expected.empty()) return fail(expected);
    } else {
      return fail("swipe, key, tap, touch, back, press, pickup or pad, not " +
                  eng::quotedText(verb));
    }
    // Catches leftovers for every verb, so "tap 10 20 30" fails on the 30 instead of silently
    // dropping it.
    std::string extra;
    if (words >> extra) return fail("nothing more on the line, found " + eng::quotedText(extra));
    r.steps_.push_back(std::move(s));
  }
  return r;
}

bool Replay::usesPad() const {
  for (const Step& s : steps_)
    if (s.kind == Kind::Pad) return true;
  return false;
}

// Fills in the step from the words after "pad" and returns an empty string, or returns what was
// expected. A stick flick and a plain button press also set holdFrames, from which due() queues
// the return to 0.
std::string Replay::parsePad(std::istringstream& words, Step& s) {
  std::string what;
  if (!(words >> what))
    return "pad connect, disconnect, <button> [down|up], stick <direction> or axis <axis> <value>";
  if (what == "connect" || what == "disconnect") {
    s.pad = what == "connect" ? ReplayAction::Kind::PadConnect : ReplayAction::Kind::PadDisconnect;
    return {};
  }
  if (what == "stick") {
    std::string dir;
    words >> dir;
    s.pad = ReplayAction::Kind::PadAxis;
    s.holdFrames = kStickFrames;
    if (dir == "left" || dir == "right") {
      s.text = "leftx";
      s.value = dir == "left" ? -1.f : 1.f;
    } else if (dir == "up" || dir == "down") {
      s.text = "lefty";  // SDL's sticks read -1 up
      s.value = dir == "up" ? -1.f : 1.f;
    } else {
      return "pad stick left, right, up or down";
    }
    return {};
  }
  // Unlike a stick flick, this sets no holdFrames, so the axis keeps its value until another line
  // changes it.
  if (what == "axis") {
    std::string valueText;
    double v = 0;
    if (!(words >> s.text) || !oneOf(s.text, kPadAxes))
      return "pad axis leftx, lefty, rightx, righty, lefttrigger or righttrigger" +
             (s.text.empty() ? std::string() : " (not " + eng::quotedText(s.text) + ")");
    if (!(words >> valueText) || !parseDecimal(valueText, v) || std::abs(v) > 1)
      return "an axis value from -1 to 1 after \"pad axis " + s.text + "\"";
    s.pad = ReplayAction::Kind::PadAxis;
    s.value = static_cast<float>(v);
    return {};
  }
  if (!oneOf(what, kPadButtons))
    return "pad connect, disconnect, stick, axis or a gamepad button (a, b, x, y, start, back, "
           "dpup, dpdown, dpleft, dpright, ...), not " +
           eng::quotedText(what);
  // Reached once the words connect, disconnect, stick and axis have been dealt with, so what
  // remains is a button from the list.
  s.text = what;
  s.pad = ReplayAction::Kind::PadButton;
  std::string how;
  if (!(words >> how)) {
    s.value = 1.f;
    s.holdFrames = 1;  // pressed for one frame
  } else if (how == "down" || how == "up") {
    // Sets no holdFrames: a button put down here stays down until the script has an "up" line for
    // it.
    s.value = how == "down" ? 1.f : 0.f;
  } else {
    return "pad " + what + " down or up (or nothing, for a press of one frame), not " +
           eng::quotedText(how);
  }
  return {};
}

// For a caller that wants window events alone: press, pickup and pad steps are still consumed at
// their time, but their actions land in dropped_, which is emptied at the next call.
void Replay::due(double frameEnd, int width, int height, std::vector<eng::AppEvent>& out) {
  dropped_.clear();
  due(frameEnd, width, height, out, dropped_);
}

void Replay::due(double frameEnd, int width, int height, std::vector<eng::AppEvent>& out,
                 std::vector<ReplayAction>& actions) {
  // Gestures under way (swipe movement, releases) continue first, in the order they began.
  hand_.advance(out);
  // Gamepad presses let go and sticks come back frames later; what is still waiting is packed
  // to the front in the same pass.
  size_t kept = 0;
  for (size_t i = 0; i < pendingActions_.size(); ++i) {
    // This pass runs before new steps are taken, so an entry queued in this call is first counted
    // down in the next one. A flick held for 4 frames is therefore centred on the fourth call
    // after its push.
    if (--pendingActions_[i].framesLeft <= 0) {
      actions.push_back(std::move(pendingActions_[i].action));
    } else {
      if (kept != i) pendingActions_[kept] = std::move(pendingActions_[i]);
      ++kept;
    }
  }
  pendingActions_.resize(kept);
  // A long frame can take several steps at once. The small tolerance is for frame times summed in
  // floating point: a step at 1.0 still plays in the frame that ends a hair below 1.0.
  while (next_ < steps_.size() && steps_[next_].time <= frameEnd + 1e-9) {
    const Step& s = steps_[next_++];
    switch (s.kind) {
      case Kind::Swipe:
        hand_.swipe(s.dx, s.dy, width, height, out);
        break;
      case Kind::Key:
        hand_.key(s.text, out);
        break;
      // Back is played as the Escape key, held for one frame like any other key step.
      case Kind::Back:
        hand_.key("Escape", out);
        break;
      case Kind::Tap:
        hand_.tap(s.x, s.y, out);
        break;
      case Kind::Touch:
        // A touch line gives one event in its own frame and queues nothing, so the script has to
        // move and lift each finger with lines of its own.
        out.push_back(s.touchPhase == 0   ? fingers_.fingerDown(s.finger, s.x, s.y)
                      : s.touchPhase == 1 ? fingers_.fingerMove(s.finger, s.x, s.y)
                                          : fingers_.fingerUp(s.finger, s.x, s.y));
        break;
      case Kind::Press:
        // Handed over by name with the step's scripted time, which can be earlier than the end of
        // the frame it plays in.
        actions.push_back({ReplayAction::Kind::Press, s.text, s.time});
        break;
      case Kind::Pickup:
        actions.push_back({ReplayAction::Kind::Pickup, s.text, s.time});
        break;
      case Kind::Pad:
        // "1.5 pad a" sends value 1 in the frame that reaches 1.5 and value 0 in the next; both
        // actions carry the time 1.5.
        actions.push_back({s.pad, s.text, s.time, s.value});
        // A press lets go, and a flick of the stick comes back to the middle, frames later.
        if (s.holdFrames > 0)
          pendingActions_.push_back({s.holdFrames, {s.pad, s.text, s.time, 0.f}});
        break;
    }
  }
}
