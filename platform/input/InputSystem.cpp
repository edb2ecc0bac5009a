#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cctype>

#include "platform/input/PointerInterceptor.h"
#include "platform/log/Log.h"

namespace eng {

namespace {

InputSystem* g_current = nullptr;

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

constexpr std::string_view kFire1 = "Fire1";
constexpr std::string_view kFire1Key = "Left Ctrl";

}  // namespace

InputSystem::InputSystem() {
  g_current = this;
  queue_.reserve(32);
  applying_.reserve(32);
}

InputSystem::~InputSystem() {
  if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::current() { return g_current; }
void InputSystem::makeCurrent() { g_current = this; }

void InputSystem::push(const AppEvent& event) {
  if (event.kind == AppEventKind::Quit) return;
  queue_.push_back(event);
}

void InputSystem::setScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::warn("Input: screen size " + std::to_string(width) + "x" + std::to_string(height) +
              " ignored (both sides must be positive)");
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
  if (interceptor_) interceptor_->screenResized(width, height);
}

void InputSystem::setPointerInterceptor(PointerInterceptor* interceptor) {
  interceptor_ = interceptor;
  if (interceptor_) interceptor_->screenResized(screenWidth_, screenHeight_);
}

void InputSystem::latchInput() {
  makeCurrent();
  pointerPressed_ = false;
  pointerReleased_ = false;
  for (KeyState& k : keys_) k.down = k.up = false;
  // A button's click may push events; those wait for the next frame.
  applying_.swap(queue_);
  for (const AppEvent& e : applying_) apply(e);
  applying_.clear();
}

glm::vec2 InputSystem::toScreen(float x, float y) const {
  return {x, static_cast<float>(screenHeight_) - y};
}

void InputSystem::apply(const AppEvent& e) {
  switch (e.kind) {
    case AppEventKind::Quit:
      break;
    case AppEventKind::Resize:
      setScreenSize(e.width, e.height);
      break;
    case AppEventKind::PointerDown:
      pointerPosition_ = toScreen(e.x, e.y);
      if (interceptor_ && interceptor_->pointerDown({e.x, e.y})) {
        interceptedTouch_ = true;
        break;
      }
      interceptedTouch_ = false;
      pointerPressed_ = true;
      pointerDown_ = true;
      break;
    case AppEventKind::PointerMove:
      pointerPosition_ = toScreen(e.x, e.y);
      if (interceptedTouch_ && interceptor_) interceptor_->pointerMove({e.x, e.y});
      break;
    case AppEventKind::PointerUp:
      pointerPosition_ = toScreen(e.x, e.y);
      if (interceptedTouch_) {
        interceptedTouch_ = false;
        if (interceptor_) interceptor_->pointerUp({e.x, e.y});
        break;
      }
      if (pointerDown_) pointerReleased_ = true;
      pointerDown_ = false;
      break;
    case AppEventKind::KeyDown: {
      if (e.key.empty()) break;
      KeyState& k = keyState(e.key);
      if (!k.held && !e.repeat) k.down = true;
      k.held = true;
      break;
    }
    case AppEventKind::KeyUp: {
      if (e.key.empty()) break;
      KeyState& k = keyState(e.key);
      if (k.held) k.up = true;
      k.held = false;
      break;
    }
  }
}

const InputSystem::KeyState* InputSystem::findKey(std::string_view name) const {
  for (const KeyState& k : keys_)
    if (sameName(k.name, name)) return &k;
  return nullptr;
}

InputSystem::KeyState& InputSystem::keyState(std::string_view name) {
  for (KeyState& k : keys_)
    if (sameName(k.name, name)) return k;
  keys_.push_back(KeyState{std::string(name)});
  return keys_.back();
}

bool InputSystem::keyDown(std::string_view name) const {
  const KeyState* k = findKey(name);
  return k && k->down;
}

bool InputSystem::keyUp(std::string_view name) const {
  const KeyState* k = findKey(name);
  return k && k->up;
}

bool InputSystem::keyHeld(std::string_view name) const {
  const KeyState* k = findKey(name);
  return k && (k->held || k->down);
}

bool InputSystem::knownButton(std::string_view button) const {
  if (sameName(button, kFire1)) return true;
  for (const std::string& r : reportedButtons_)
    if (r == button) return false;
  reportedButtons_.emplace_back(button);
  Log::warn("Input: unknown virtual button \"" + std::string(button) +
            "\" (the only one is \"Fire1\")");
  return false;
}

bool InputSystem::buttonDown(std::string_view button) const {
  if (!knownButton(button)) return false;
  return pointerPressed_ || keyDown(kFire1Key);
}

bool InputSystem::buttonHeld(std::string_view button) const {
  if (!knownButton(button)) return false;
  return pointerHeld() || keyHeld(kFire1Key);
}

}  // namespace eng
