#pragma once
// Collects the window's events and latches them once per frame (before Start and Update), so
// every component sees the same input during a frame. Events pushed between two frames are
// applied in order at the latch: a press and a release inside one frame both count, and the
// pointer position is the last one. Tests and replays push events the same way.
//
// A press that the pointer interceptor (the interface) takes is not a gameplay press: it sets
// neither pointerPressed nor Fire1, and its release is not a gameplay release.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/AppEvent.h"
#include "platform/core/EngineSystem.h"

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
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // Keys by SDL name, case-insensitive ("W", "Up", "Escape", "Left Ctrl").
  bool keyDown(std::string_view name) const;  // went down in this frame (auto-repeat excluded)
  bool keyUp(std::string_view name) const;    // went up in this frame
  bool keyHeld(std::string_view name) const;  // down now, or pressed at some moment of this frame
  // Virtual buttons: "Fire1" is a gameplay press of the primary pointer or the left Ctrl key.
  // An unknown button name is reported once and reads false.
  bool buttonDown(std::string_view button) const;
  bool buttonHeld(std::string_view button) const;

 private:
  struct KeyState {
    std::string name;
    bool held = false;
    bool down = false;
    bool up = false;
  };
  void apply(const AppEvent& e);
  glm::vec2 toScreen(float x, float y) const;
  const KeyState* findKey(std::string_view name) const;
  KeyState& keyState(std::string_view name);
  bool knownButton(std::string_view button) const;

  std::vector<AppEvent> queue_;
  std::vector<AppEvent> applying_;
  std::vector<KeyState> keys_;
  mutable std::vector<std::string> reportedButtons_;
  PointerInterceptor* interceptor_ = nullptr;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  glm::vec2 pointerPosition_{0.0f};
  bool pointerDown_ = false;
  bool pointerPressed_ = false;
  bool pointerReleased_ = false;
  bool interceptedTouch_ = false;
};

}  // namespace eng
