#pragma once
// What the window reports each frame, as plain data (no SDL types), so that the input code and
// its tests stay headless.
#include <string>

namespace eng {

enum class AppEventKind {
  Quit,         // the window was closed or the system asked the game to stop
  Resize,       // new window size in `width` x `height` pixels
  PointerDown,  // primary pointer (left mouse button or first touch) went down at (x, y)
  PointerUp,    // primary pointer went up at (x, y)
  PointerMove,  // the mouse (pressed or not) or the primary finger moved to (x, y)
  KeyDown,      // `key` pressed; `repeat` when it is the keyboard's auto-repeat
  KeyUp,        // `key` released
};

struct AppEvent {
  AppEventKind kind = AppEventKind::Quit;
  float x = 0.0f;  // window pixels from the left
  float y = 0.0f;  // window pixels from the top
  int width = 0;
  int height = 0;
  std::string key;  // key name as SDL spells it: "W", "Up", "Escape", "Space", "Return"
  bool repeat = false;
};

}  // namespace eng
