#pragma once
// Collects the window's events and latches them once per frame (before Start and Update), so
// every component sees the same input during a frame. Events pushed between two frames are
// applied in order at the latch: a press and a release inside one frame both count, and the
// pointer position is the last one. Tests and replays push events the same way.
//
// A press that the pointer interceptor (the interface) takes is not a gameplay press: it sets
// neither pointerPressed nor Fire1, and its release is not a gameplay release.
//
// Every step of a gameplay touch, of the pointer's finger and of any other, is also kept for
// the frame in order (touchSamples), with where it happened; a touch of another finger is a
// gameplay press too (Fire1), never the interface's.
//
// Gamepads read as keys named "Pad " + the button ("Pad a", "Pad start", "Pad dpup"); a stick
// pushed past kStickPress (and until it falls back under kStickRelease) holds "Pad stickup",
// "Pad stickdown", "Pad stickleft" or "Pad stickright". The arrow keys also read the d-pad and
// the left stick, "Fire1" also reads "Pad a", and the back key also reads "Pad start".
//
// A key name may be bound to another key (the player's remapped controls): it then reads that
// key instead of the key of its own name; the key of the other name is not changed.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/AppEvent.h"
#include "platform/core/EngineSystem.h"
#include "platform/input/TouchSample.h"

namespace eng {

class PointerInterceptor;

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The system the static Input queries read: the last one made, made current or latched.
  static InputSystem* current();
  void makeCurrent();

  // Queues one window event for the next latch (Quit is the application's business and ignored).
  void push(const AppEvent& event);
  // Sets the screen size in pixels now (default 1080 x 1920); Resize events do the same in order.
  void setScreenSize(int width, int height);
  // The interface that is asked first about every press (null for none).
  void setPointerInterceptor(PointerInterceptor* interceptor);

  // Applies the queued events; the frame's pressed/released flags start afresh.
  void latchInput() override;

  // Primary pointer, gameplay touches only.
  bool pointerPressed() const { return pointerPressed_; }
  bool pointerReleased() const { return pointerReleased_; }
  // Down now, or pressed at some moment of this frame.
  bool pointerHeld() const { return pointerDown_ || pointerPressed_; }
  // Last known position in screen pixels, origin bottom-left, y up.
  glm::vec2 pointerPosition() const { return pointerPosition_; }
  // This frame's gameplay touch steps, in order (the pointer's between its press and release,
  // and every other finger's).
  const std::vector<TouchSample>& touchSamples() const { return touchSamples_; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // Keys by SDL name, case-insensitive ("W", "Up", "Escape", "Left Ctrl").
  bool keyDown(std::string_view name) const;  // went down in this frame (auto-repeat excluded)
  bool keyUp(std::string_view name) const;    // went up in this frame
  bool keyHeld(std::string_view name) const;  // down now, or pressed at some moment of this frame
  // Virtual buttons: "Fire1" is a gameplay press of the primary pointer, of the key read as
  // "Left Ctrl" or of the gamepad's A. An unknown button name is reported once and reads false.
  bool buttonDown(std::string_view button) const;
  bool buttonHeld(std::string_view button) const;

  // Makes the key name `name` read the key `physical` (an empty `physical`, or `name` itself,
  // undoes it).
  void setKeyBinding(std::string_view name, std::string_view physical);
  // The key that `name` reads: its binding, or `name` itself.
  std::string keyBinding(std::string_view name) const;
  // The first keyboard key (not a gamepad button) that went down in this frame, or "".
  const std::string& firstKeyDown() const { return firstKeyDown_; }
  // Gamepads connected now.
  int gamepadCount() const { return gamepads_; }

  // Stick deflections at which a direction is pressed and released again.
  static constexpr float kStickPress = 0.6f;
  static constexpr float kStickRelease = 0.35f;

 private:
  struct KeyState {
    std::string name;
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct Binding {
    std::string name;
    std::string physical;
  };
  void apply(const AppEvent& e);
  void applyKey(std::string_view name, bool down, bool repeat);
  void applyAxis(std::string_view axis, float value);
  void releasePad();
  glm::vec2 toScreen(float x, float y) const;
  const KeyState* findKey(std::string_view name) const;
  KeyState& keyState(std::string_view name);
  bool knownButton(std::string_view button) const;
  // True when `name`, through its binding and its gamepad alternates, reads a key with `flag`.
  bool reads(std::string_view name, bool (*flag)(const KeyState&)) const;

  std::vector<AppEvent> queue_;
  std::vector<AppEvent> applying_;
  std::vector<KeyState> keys_;
  std::vector<Binding> bindings_;
  std::string firstKeyDown_;
  int gamepads_ = 0;
  mutable std::vector<std::string> reportedButtons_;
  PointerInterceptor* interceptor_ = nullptr;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  glm::vec2 pointerPosition_{0.0f};
  bool pointerDown_ = false;
  bool pointerPressed_ = false;
  bool fingerPressed_ = false;  // a finger other than the pointer's touched this frame
  std::vector<TouchSample> touchSamples_;
  bool pointerReleased_ = false;
  bool interceptedTouch_ = false;
};

}  // namespace eng
