#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context, vsync off until asked for. Input
// arrives as plain AppEvents; a change of the window's size arrives as one Resize event with
// the size the window has now (F11 is reported as a key; the application toggles fullscreen).
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AppEvent.h"

namespace eng {

class Gamepads;

struct AppWindowOptions {
  std::string title = "Stampede";
  int width = 540;  // portrait by default
  int height = 960;
  bool fullscreen = false;  // desktop-sized borderless fullscreen
};

class AppWindow {
 public:
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // Opens the window and makes its GL ES 3.0 context current. Null with `reason` set when there
  // is no display or no such context (the caller reports it and exits with status 2).
  static std::unique_ptr<AppWindow> create(const AppWindowOptions& options, std::string* reason);

  // Everything that happened since the last call, in order (the gamepads' events too, once
  // setGamepads was given them).
  std::vector<AppEvent> pollEvents();
  // Hands SDL's gamepad events to `gamepads` (null: they are dropped).
  void setGamepads(Gamepads* gamepads) { gamepads_ = gamepads; }
  // Shows the frame just rendered.
  void swap();
  // Switches between windowed and fullscreen; back in a window it has its windowed size again.
  void setFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  // Window size in window pixels (the units of pointer events).
  int width() const;
  int height() const;
  // Size of the GL framebuffer in pixels (larger than the window on high-density screens).
  int drawableWidth() const;
  int drawableHeight() const;
  // The refresh rate of the display the window is on, in Hz; 0 when the display does not say.
  int refreshRate() const;
  // Turns vsync (each swap waits for the display) on or off; false when the driver refuses.
  bool setVsync(bool on);
  // Puts `text` on the system's clipboard; false when there is none to take it.
  bool setClipboardText(const std::string& text);
  // Renderer and GL version strings, for the log.
  std::string glDescription() const;

 private:
  struct Impl;
  explicit AppWindow(std::unique_ptr<Impl> impl);
  void translate(const void* sdlEvent, std::vector<AppEvent>* out);
  std::unique_ptr<Impl> impl_;
  bool fullscreen_ = false;
  Gamepads* gamepads_ = nullptr;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to return to from fullscreen
  int reportedWidth_ = 0, reportedHeight_ = 0;  // the size the last Resize event gave
};

}  // namespace eng
