/*
 * Answers static input queries by forwarding each to the InputSystem that is current at the moment
 * of the call. Nothing is cached here, so a change of the current system shows at the very next
 * query, and each function supplies its own fallback when there is none. The back-key queries sit
 * one level higher: they go through keyHeld and keyDown and so follow the player's key bindings.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace eng {

namespace {
// The device back key: Android reports it as "AC Back", desktops use Escape, gamepads Start.
constexpr std::string_view kBackKeys[] = {"Escape", "AC Back", "Pad start"};
}  // namespace

bool Input::pointerPressedThisFrame() {
  const InputSystem* s = InputSystem::current();
  return s && s->pointerPressed();
}

bool Input::pointerReleasedThisFrame() {
  const InputSystem* s = InputSystem::current();
  return s && s->pointerReleased();
}

bool Input::pointerHeld() {
  const InputSystem* s = InputSystem::current();
  return s && s->pointerHeld();
}

glm::vec2 Input::pointerPosition() {
  const InputSystem* s = InputSystem::current();
  return s ? s->pointerPosition() : glm::vec2(0.0f);
}

// The result refers to the system's own list, which the next latch clears and refills, so copy it
// to keep samples longer. The static empty list gives the fallback something that outlives the
// call.
const std::vector<TouchSample>& Input::touchSamples() {
  static const std::vector<TouchSample> none;
  const InputSystem* s = InputSystem::current();
  return s ? s->touchSamples() : none;
}

int Input::screenWidth() {
  const InputSystem* s = InputSystem::current();
  return s ? s->screenWidth() : 1080;
}

int Input::screenHeight() {
  const InputSystem* s = InputSystem::current();
  return s ? s->screenHeight() : 1920;
}

bool Input::keyDown(std::string_view sdlKeyName) {
  const InputSystem* s = InputSystem::current();
  return s && s->keyDown(sdlKeyName);
}

bool Input::keyUp(std::string_view sdlKeyName) {
  const InputSystem* s = InputSystem::current();
  return s && s->keyUp(sdlKeyName);
}

bool Input::keyHeld(std::string_view sdlKeyName) {
  const InputSystem* s = InputSystem::current();
  return s && s->keyHeld(sdlKeyName);
}

bool Input::buttonDown(std::string_view button) {
  const InputSystem* s = InputSystem::current();
  return s && s->buttonDown(button);
}

bool Input::buttonHeld(std::string_view button) {
  const InputSystem* s = InputSystem::current();
  return s && s->buttonHeld(button);
}

// Each name is read through its binding: with "Escape" bound to "P", P counts as back and the
// Escape key does not.
bool Input::backHeld() {
  for (std::string_view k : kBackKeys)
    if (keyHeld(k)) return true;
  return false;
}

// The keys are tested separately, so pressing one counts even while another is already held.
bool Input::backDown() {
  for (std::string_view k : kBackKeys)
    if (keyDown(k)) return true;
  return false;
}

void Input::setKeyBinding(std::string_view name, std::string_view physical) {
  if (InputSystem* s = InputSystem::current()) s->setKeyBinding(name, physical);
}

std::string Input::keyBinding(std::string_view name) {
  const InputSystem* s = InputSystem::current();
  return s ? s->keyBinding(name) : std::string(name);
}

std::string Input::firstKeyDown() {
  const InputSystem* s = InputSystem::current();
  return s ? s->firstKeyDown() : std::string();
}

int Input::gamepadCount() {
  const InputSystem* s = InputSystem::current();
  return s ? s->gamepadCount() : 0;
}

}  // namespace eng
