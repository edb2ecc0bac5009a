/*
 * Turns queued window events into input state that stays steady for a frame. Events wait in a
 * queue until latchInput resets the per-frame flags and applies them in order, while held keys and
 * a held pointer carry over from earlier frames. Keyboard keys, gamepad buttons and stick
 * directions share one list of named key states, and queries search it through the player's
 * bindings and the gamepad alternates. Pointer presses are offered to the interceptor first, and
 * its answer decides where the rest of that touch goes.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cctype>

#include "platform/core/PerEngine.h"
#include "platform/core/TextCase.h"
#include "platform/input/PointerInterceptor.h"
#include "platform/log/Log.h"

namespace eng {

namespace {

// Not owning: the constructor, makeCurrent and each latch set it, and the destructor clears it.
InputSystem* g_current = nullptr;
const PerEngine g_currentKept{g_current};

constexpr std::string_view kFire1 = "Fire1";
constexpr std::string_view kFire1Key = "Left Ctrl";
constexpr std::string_view kFire1Pad = "Pad a";

// What else a key name reads: the arrows are also the d-pad and the left stick.
struct Alternate {
  std::string_view name, pad, stick;
};
constexpr Alternate kAlternates[] = {{"Up", "Pad dpup", "Pad stickup"},
                                     {"Down", "Pad dpdown", "Pad stickdown"},
                                     {"Left", "Pad dpleft", "Pad stickleft"},
                                     {"Right", "Pad dpright", "Pad stickright"}};

constexpr std::string_view kPadPrefix = "Pad ";

// The size must exceed the prefix, so "Pad " with nothing after it is no gamepad key. The space
// matters too: "Page Up" starts with "Page" and stays a keyboard key.
bool isPadKey(std::string_view name) {
  return name.size() > kPadPrefix.size() &&
         eng::equalsIgnoreCase(name.substr(0, kPadPrefix.size()), kPadPrefix);
}

}  // namespace

InputSystem::InputSystem() {
  g_current = this;
  // Both event lists are reserved because the latch swaps their buffers; 32 is a starting
  // capacity, not a limit.
  queue_.reserve(32);
  applying_.reserve(32);
  touchSamples_.reserve(32);
}

InputSystem::~InputSystem() {
  // Destroying an older system must not unset a newer one that has become current since.
  if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::current() { return g_current; }
void InputSystem::makeCurrent() { g_current = this; }

void InputSystem::push(const AppEvent& event) {
  if (event.kind == AppEventKind::Quit) return;
  queue_.push_back(event);
}

// A refused size leaves the last good one in place. The height also feeds toScreen, so pointer
// events queued after a Resize are flipped with the new height.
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
  // The interceptor hears of sizes only when they are set, so a new one is told the present size
  // at once.
  if (interceptor_) interceptor_->screenResized(screenWidth_, screenHeight_);
}

void InputSystem::latchInput() {
  makeCurrent();
  pointerPressed_ = false;
  pointerReleased_ = false;
  fingerPressed_ = false;
  touchSamples_.clear();
  firstKeyDown_.clear();
  // `held` is left alone: a key stays held across frames until its release arrives.
  for (KeyState& k : keys_) k.down = k.up = false;
  // A button's click may push events; those wait for the next frame.
  applying_.swap(queue_);
  // Since new events go to the other list, a push made from inside apply cannot invalidate this
  // loop.
  for (const AppEvent& e : applying_) apply(e);
  applying_.clear();
}

// Flips y from the window's top-left origin: on a screen 1920 high, window y 100 becomes 1820.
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
      // The interceptor gets the unflipped window position. Its answer is remembered in
      // interceptedTouch_, which routes the moves and the release that follow.
      if (interceptor_ && interceptor_->pointerDown({e.x, e.y})) {
        interceptedTouch_ = true;
        break;
      }
      interceptedTouch_ = false;
      pointerPressed_ = true;
      pointerDown_ = true;
      touchSamples_.push_back({TouchSample::Phase::Down, e.finger, pointerPosition_});
      break;
    case AppEventKind::PointerMove:
      pointerPosition_ = toScreen(e.x, e.y);
      if (interceptedTouch_ && interceptor_) interceptor_->pointerMove({e.x, e.y});
      // A mouse moving with no button down updates the position but leaves no sample.
      if (pointerDown_ && !interceptedTouch_)
        touchSamples_.push_back({TouchSample::Phase::Move, e.finger, pointerPosition_});
      break;
    case AppEventKind::PointerUp:
      pointerPosition_ = toScreen(e.x, e.y);
      // Tested before the interceptor pointer, so a touch it took stays out of gameplay even if
      // the interceptor has been removed meanwhile.
      if (interceptedTouch_) {
        interceptedTouch_ = false;
        if (interceptor_) interceptor_->pointerUp({e.x, e.y});
        break;
      }
      // A release without a gameplay press before it reports nothing.
      if (pointerDown_) {
        pointerReleased_ = true;
        touchSamples_.push_back({TouchSample::Phase::Up, e.finger, pointerPosition_});
      }
      pointerDown_ = false;
      break;
    // Other fingers bypass the interceptor and leave the pointer's position and held state
    // unchanged.
    case AppEventKind::FingerDown:
      fingerPressed_ = true;
      touchSamples_.push_back({TouchSample::Phase::Down, e.finger, toScreen(e.x, e.y)});
      break;
    case AppEventKind::FingerMove:
      touchSamples_.push_back({TouchSample::Phase::Move, e.finger, toScreen(e.x, e.y)});
      break;
    case AppEventKind::FingerUp:
      touchSamples_.push_back({TouchSample::Phase::Up, e.finger, toScreen(e.x, e.y)});
      break;
    case AppEventKind::KeyDown:
    case AppEventKind::KeyUp:
      if (e.key.empty()) break;
      // Must run before applyKey, which marks the key held and would make every press look like an
      // old one. The name kept is the physical key's, with no binding applied.
      if (e.kind == AppEventKind::KeyDown && !e.repeat && firstKeyDown_.empty() && !isPadKey(e.key))
        if (const KeyState* k = findKey(e.key); !k || !k->held) firstKeyDown_ = e.key;
      applyKey(e.key, e.kind == AppEventKind::KeyDown, e.repeat);
      break;
    case AppEventKind::PadButtonDown:
    case AppEventKind::PadButtonUp:
      // A pad event whose name lacks the prefix is dropped, so it cannot alter a keyboard key's
      // state.
      if (isPadKey(e.key)) applyKey(e.key, e.kind == AppEventKind::PadButtonDown, false);
      break;
    case AppEventKind::PadAxis:
      applyAxis(e.key, e.x);
      break;
    case AppEventKind::PadAdded:
    case AppEventKind::PadRemoved:
      // The event carries the number of pads in `width`. While at least one remains, held pad keys
      // are left as they are.
      gamepads_ = std::max(0, e.width);
      // The last pad gone: nothing it held stays held.
      if (gamepads_ == 0) releasePad();
      break;
  }
}

// A press and release in one latch leave both `down` and `up` set with `held` false. An
// auto-repeat for a key not yet held marks it held without reporting a press, and releasing a key
// that is not held reports nothing.
void InputSystem::applyKey(std::string_view name, bool down, bool repeat) {
  KeyState& k = keyState(name);
  if (down) {
    if (!k.held && !repeat) k.down = true;
    k.held = true;
  } else {
    if (k.held) k.up = true;
    k.held = false;
  }
}

void InputSystem::applyAxis(std::string_view axis, float value) {
  // Comparisons with NaN are false, so without this a held direction would never be let go.
  if (!(value == value)) value = 0.f;  // NaN reads as centred
  const char* negative = nullptr;
  const char* positive = nullptr;
  if (eng::equalsIgnoreCase(axis, "leftx")) {
    negative = "Pad stickleft";
    positive = "Pad stickright";
  } else if (eng::equalsIgnoreCase(axis, "lefty")) {
    negative = "Pad stickup";
    positive = "Pad stickdown";
  } else {
    return;  // triggers and the right stick steer nothing
  }
  // Each direction presses past kStickPress and lets go under kStickRelease, so a stick resting
  // near the threshold does not chatter.
  auto side = [&](const char* name, float deflection) {
    // With "lefty" at -0.7 the up side sees 0.7 and presses; at -0.5 it stays held; at -0.3 it
    // releases. The opposite side sees the negated value, so a jump from one extreme to the other
    // releases one direction and presses the other in a single event.
    const KeyState* k = findKey(name);
    const bool held = k && k->held;
    if (!held && deflection >= kStickPress) applyKey(name, true, false);
    if (held && deflection < kStickRelease) applyKey(name, false, false);
  };
  side(negative, -value);
  side(positive, value);
}

// Sets `up` as well, so keyUp reports these releases like ordinary ones.
void InputSystem::releasePad() {
  for (KeyState& k : keys_)
    if (isPadKey(k.name) && k.held) {
      k.held = false;
      k.up = true;
    }
}

const InputSystem::KeyState* InputSystem::findKey(std::string_view name) const {
  for (const KeyState& k : keys_)
    if (eng::equalsIgnoreCase(k.name, name)) return &k;
  return nullptr;
}

// Adds the key on first use, and entries are never removed. The reference holds only until another
// key is added, which may move the list. Queries use findKey instead, so asking about a key never
// adds it.
InputSystem::KeyState& InputSystem::keyState(std::string_view name) {
  for (KeyState& k : keys_)
    if (eng::equalsIgnoreCase(k.name, name)) return k;
  keys_.push_back(KeyState{std::string(name)});
  return keys_.back();
}

// A binding replaces the key of the same name, but alternates go by the name asked for: "Up" bound
// to "W" reads W, the d-pad and the stick, not the Up key. Bindings are followed one step only, so
// two names can be swapped without a loop.
bool InputSystem::reads(std::string_view name, bool (*flag)(const KeyState&)) const {
  std::string_view physical = name;
  for (const Binding& b : bindings_)
    if (eng::equalsIgnoreCase(b.name, name)) physical = b.physical;
  if (const KeyState* k = findKey(physical); k && flag(*k)) return true;
  for (const Alternate& a : kAlternates) {
    if (!eng::equalsIgnoreCase(a.name, name)) continue;
    for (std::string_view pad : {a.pad, a.stick})
      if (const KeyState* k = findKey(pad); k && flag(*k)) return true;
  }
  return false;
}

bool InputSystem::keyDown(std::string_view name) const {
  return reads(name, [](const KeyState& k) { return k.down; });
}

bool InputSystem::keyUp(std::string_view name) const {
  return reads(name, [](const KeyState& k) { return k.up; });
}

bool InputSystem::keyHeld(std::string_view name) const {
  return reads(name, [](const KeyState& k) { return k.held || k.down; });
}

void InputSystem::setKeyBinding(std::string_view name, std::string_view physical) {
  // Dropping the old binding first keeps at most one per name, and is all that undoing needs.
  std::erase_if(bindings_, [&](const Binding& b) { return eng::equalsIgnoreCase(b.name, name); });
  if (physical.empty() || eng::equalsIgnoreCase(physical, name)) return;
  bindings_.push_back(Binding{std::string(name), std::string(physical)});
}

std::string InputSystem::keyBinding(std::string_view name) const {
  for (const Binding& b : bindings_)
    if (eng::equalsIgnoreCase(b.name, name)) return b.physical;
  return std::string(name);
}

// "Fire1" matches in any case, but reported names are compared exactly, so "Jump" and "jump" each
// warn once. The list is mutable so that const queries can record them.
bool InputSystem::knownButton(std::string_view button) const {
  if (eng::equalsIgnoreCase(button, kFire1)) return true;
  for (const std::string& r : reportedButtons_)
    if (r == button) return false;
  reportedButtons_.emplace_back(button);
  Log::warn("Input: unknown virtual button \"" + std::string(button) +
            "\" (the only one is \"Fire1\")");
  return false;
}

bool InputSystem::buttonDown(std::string_view button) const {
  if (!knownButton(button)) return false;
  // Both keys go through reads, so rebinding "Left Ctrl" also moves Fire1.
  return pointerPressed_ || fingerPressed_ || keyDown(kFire1Key) || keyDown(kFire1Pad);
}

bool InputSystem::buttonHeld(std::string_view button) const {
  if (!knownButton(button)) return false;
  return pointerHeld() || keyHeld(kFire1Key) || keyHeld(kFire1Pad);
}

}  // namespace eng
