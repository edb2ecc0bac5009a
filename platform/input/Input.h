#pragma once
// This frame's input, as latched by the current InputSystem. With no input system every query
// reads "nothing pressed" on a 1080 x 1920 screen.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/TouchSample.h"

namespace eng {

class Input {
 public:
  // The primary pointer (first touch or left mouse button) went down in this frame.
  static bool pointerPressedThisFrame();
  // The primary pointer went up in this frame.
  static bool pointerReleasedThisFrame();
  // The primary pointer is down (or was pressed during this frame).
  static bool pointerHeld();
  // Pointer position in screen pixels, origin bottom-left, y up.
  static glm::vec2 pointerPosition();
  // This frame's gameplay touch steps in order, every finger's (see InputSystem).
  static const std::vector<TouchSample>& touchSamples();
  // Screen size in pixels.
  static int screenWidth();
  static int screenHeight();
  // A key, by SDL name ("W", "Up", "Escape", "Space"), went down in this frame.
  static bool keyDown(std::string_view sdlKeyName);
  // A key went up in this frame.
  static bool keyUp(std::string_view sdlKeyName);
  // A key is down (or was pressed during this frame).
  static bool keyHeld(std::string_view sdlKeyName);
  // A virtual button ("Fire1") went down in this frame.
  static bool buttonDown(std::string_view button);
  // A virtual button is down.
  static bool buttonHeld(std::string_view button);
  // The device back key (Escape on desktops, Start on a gamepad) is down.
  static bool backHeld();
  // The device back key went down in this frame.
  static bool backDown();
  // Makes the key name `name` read the key `physical` instead (the player's controls); an
  // empty `physical` undoes it. Without an input system nothing happens.
  static void setKeyBinding(std::string_view name, std::string_view physical);
  // The key that `name` reads now.
  static std::string keyBinding(std::string_view name);
  // The first keyboard key that went down in this frame, or "" (for "press a key" prompts).
  static std::string firstKeyDown();
  // Gamepads connected now.
  static int gamepadCount();
};

}  // namespace eng
