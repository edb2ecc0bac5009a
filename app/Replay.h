#pragma once
// Timed input read from a file, one event a line ('#' starts a comment):
//   <game seconds> swipe up|down|left|right
//   <s> key <SDL key name>      (pressed for one frame)
//   <s> tap <x> <y>             (window pixels, y down)
//   <s> touch down|move|up <finger> <x> <y>  (one step of a finger's touch, at that very time:
//                               steps inside one frame reach the game together, in order, as a
//                               phone's do; the first finger down is the pointer)
//   <s> back
//   <s> press <name path or caption>   (a button; the rest of the line, e.g. press HOW TO PLAY)
//   <s> pickup <TrackObjectType>       (a pickup ahead in the runner's lane, e.g. PowerupVacuum)
//   <s> pad connect|disconnect         (plugs the virtual gamepad in or out)
//   <s> pad <button> [down|up]         (SDL's names: a, b, start, dpup, ...; alone: one frame)
//   <s> pad stick left|right|up|down   (the left stick pushed all the way for a few frames)
//   <s> pad axis <axis> <value>        (SDL's names: leftx, lefty, ...; -1 to 1, it stays)
// A swipe is a real pointer press, a few frames of movement and a release. Press, pickup and
// pad lines are not input events: they come out as actions for the game to carry out (the pad
// lines through the virtual gamepad, so the game hears them as any pad).
// Times are plain decimal seconds in increasing order; a file is at most kMaxBytes long.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Gestures.h"
#include "platform/app/AppEvent.h"
#include "platform/app/PrimaryPointer.h"

// A replay line that asks the game to do something rather than to feel input.
struct ReplayAction {
  enum class Kind { Press, Pickup, PadConnect, PadDisconnect, PadButton, PadAxis };
  Kind kind;
  std::string text;  // the button's name path or caption, the TrackObjectType name, or the
                     // gamepad button or axis
  double time;       // as written in the replay
  float value = 0;   // PadButton: 1 down, 0 up; PadAxis: the axis value
};

class Replay {
 public:
  static constexpr size_t kMaxBytes = 16u << 20;

  // Reads a replay; nullopt with `error` = "file:line: what was expected" for a bad line, or
  // "file: why" for a file that cannot be read, is a directory or is larger than kMaxBytes.
  static std::optional<Replay> load(const std::string& path, std::string& error);
  static std::optional<Replay> parse(const std::string& text, const std::string& label,
                                     std::string& error);

  // Events due before the frame that ends at game time `frameEnd`, in order, and the actions
  // due by then. `width`/`height` are the window size the pointer events refer to. The cost
  // is linear in what is due and what is under way, however many lines share one time.
  void due(double frameEnd, int width, int height, std::vector<eng::AppEvent>& out,
           std::vector<ReplayAction>& actions);
  // As above, for callers that carry out no actions (they are dropped).
  void due(double frameEnd, int width, int height, std::vector<eng::AppEvent>& out);
  // Whether any line plays the gamepad.
  bool usesPad() const;
  bool finished() const {
    return next_ >= steps_.size() && !hand_.busy() && pendingActions_.empty();
  }

 private:
  enum class Kind { Swipe, Key, Tap, Back, Press, Pickup, Pad, Touch };
  struct Step {
    double time;
    Kind kind;
    int dx = 0, dy = 0;  // swipe direction (window pixels, y down)
    std::string text;    // key name, button or pickup type
    float x = 0, y = 0;
    ReplayAction::Kind pad = ReplayAction::Kind::PadButton;
    float value = 0;
    int holdFrames = 0;  // pad lines: frames until the button is let go or the stick centred
    int touchPhase = 0;  // touch lines: 0 down, 1 move, 2 up
    int64_t finger = 0;
  };
  struct PendingAction {
    int framesLeft;
    ReplayAction action;
  };
  // Reads what follows "pad" on a line into `s`; "" or what was expected.
  static std::string parsePad(std::istringstream& words, Step& s);
  std::vector<Step> steps_;
  size_t next_ = 0;
  Gestures hand_;
  eng::PrimaryPointer fingers_;  // which of the touch lines' fingers is the pointer

 public:
  // The length of the run's frames, for how many frames a swipe moves.
  void setFrameLength(double seconds) { hand_.setFrameLength(seconds); }
  std::vector<PendingAction> pendingActions_;
  std::vector<ReplayAction> dropped_;
};
