#pragma once
// Gamepads through SDL's game controller API, as plain AppEvents: buttons as "Pad " + SDL's
// button name ("Pad a", "Pad start", "Pad dpup"), axes by SDL's name ("leftx", "lefty") with
// values from -1 to 1, and every connection and disconnection (pads may come and go at any
// time; a pad that goes lets go of everything it held). Works without a window.
//
// A virtual pad (SDL's virtual joystick, seen by the game controller API as any other pad)
// lets replays and tests play with a gamepad on a machine that has none.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/AppEvent.h"

namespace eng {

class Gamepads {
 public:
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's game controller support; null with `reason` set when it cannot.
  static std::unique_ptr<Gamepads> open(std::string* reason);

  // Moves every waiting SDL event into `out`: the gamepads' as AppEvents, the rest dropped (for
  // runs without a window; with one, the window passes its SDL events to translate()).
  void poll(std::vector<AppEvent>& out);
  // Turns one SDL event into AppEvents when it is a gamepad's; true when it was.
  bool translate(const void* sdlEvent, std::vector<AppEvent>& out);
  // Pads connected now.
  int connected() const;

  // The virtual pad: plugs it in (false when SDL refuses, with the reason logged), unplugs it,
  // and moves its buttons and axes. Button and axis names are SDL's ("a", "start", "dpup",
  // "leftx"); false for a name SDL does not know or with no virtual pad plugged in.
  bool attachVirtual();
  bool detachVirtual();
  bool setVirtualButton(std::string_view button, bool down);
  bool setVirtualAxis(std::string_view axis, float value);
  bool virtualAttached() const;

 private:
  struct Impl;
  explicit Gamepads(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
