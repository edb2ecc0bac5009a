#pragma once
// What the window reports each frame, as plain data (no SDL types), so that the input code and
// its tests stay headless.
#include <cstdint>
#include <string>

namespace eng {

enum class AppEventKind {
  Quit,           // the window was closed or the system asked the game to stop
  Resize,         // new window size in `width` x `height` pixels
  PointerDown,    // primary pointer (left mouse button or first touch) went down at (x, y)
  PointerUp,      // primary pointer went up at (x, y)
  PointerMove,    // the mouse (pressed or not) or the primary finger moved to (x, y)
  KeyDown,        // `key` pressed; `repeat` when it is the keyboard's auto-repeat
  KeyUp,          // `key` released
  PadButtonDown,  // a gamepad button went down; `key` is "Pad " + its SDL name ("Pad a",
                  // "Pad start", "Pad dpup")
  PadButtonUp,    // a gamepad button went up
  PadAxis,        // a gamepad axis (`key`: "leftx", "lefty", ...) is now at `x`, -1 to 1 (sticks:
                  // -1 left or up, as SDL reports them)
  PadAdded,       // a gamepad was connected; `width` is how many are connected now
  PadRemoved,     // a gamepad was disconnected; `width` is how many are left
  FingerDown,     // a finger other than the pointer's touched at (x, y); `finger` names it
  FingerMove,     // that finger moved to (x, y)
  FingerUp,       // that finger lifted at (x, y)
};

struct AppEvent {
  AppEventKind kind = AppEventKind::Quit;
  float x = 0.0f;  // window pixels from the left
  float y = 0.0f;  // window pixels from the top
  int width = 0;
  int height = 0;
  std::string key;  // key name as SDL spells it: "W", "Up", "Escape", "Space", "Return"; or a
                    // gamepad button or axis
  bool repeat = false;
  // The touch the pointer or finger events come from (-1: the mouse, or no touch named).
  int64_t finger = -1;
};

}  // namespace eng
