/*
 * Turns SDL's game controller events into AppEvents and can plug in a virtual pad that tests or
 * tools drive. Events reach translate() from poll() or from a window that hands them over; it
 * opens and closes controllers as they come and go, and keeps the buttons each one holds in the
 * pads map. The virtual pad takes the same path: its setters only change SDL's joystick state, and
 * the resulting events show up when the queue is next read.
 */
#include "platform/app/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/log/Log.h"

namespace eng {

struct Gamepads::Impl {
  // Open controllers by joystick instance id, with the buttons each holds down.
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::vector<SDL_GameControllerButton> held;
    bool axisOff[SDL_CONTROLLER_AXIS_MAX] = {};
  };
  std::map<SDL_JoystickID, Pad> pads;
  int virtualIndex = -1;
  SDL_Joystick* virtualJoystick = nullptr;

  // Handles are closed before the subsystem is shut down, since they belong to it. The virtual
  // joystick's handle goes before its device is detached.
  ~Impl() {
    if (virtualJoystick) SDL_JoystickClose(virtualJoystick);
    if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad.controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
};

namespace {

std::string buttonName(Uint8 button) {
  const char* n =
      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return std::string("Pad ") + (n ? n : "unknown");
}

AppEvent padCount(AppEventKind kind, int count) {
  AppEvent e;
  e.kind = kind;
  e.width = count;
  return e;
}

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so it is clamped,
// while 32767 gives exactly 1.
float axisValue(Sint16 raw) { return std::max(-1.f, static_cast<float>(raw) / 32767.f); }

}  // namespace

Gamepads::Gamepads(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Gamepads::~Gamepads() = default;

std::unique_ptr<Gamepads> Gamepads::open(std::string* reason) {
  // Pads act while the window is in the background too, and with no window at all.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Impl is created only once this has succeeded, so the quit in its destructor matches exactly
  // one init.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (reason) *reason = SDL_GetError();
    return nullptr;
  }
  // Pads already plugged in announce themselves as added devices at the first poll.
  return std::unique_ptr<Gamepads>(new Gamepads(std::make_unique<Impl>()));
}

// Empties SDL's whole queue, so events that are not about gamepads are taken off and lost. With a
// window open, read events through the window instead, which passes the gamepad ones on.
void Gamepads::poll(std::vector<AppEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(&e, out);
}

int Gamepads::connected() const { return static_cast<int>(impl_->pads.size()); }

bool Gamepads::translate(const void* sdlEvent, std::vector<AppEvent>& out) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device `which` is a device index, good only for opening it. The later events
      // carry the instance id, so that is the key of the map.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        Log::warn(std::string("gamepad: cannot open a connected pad: ") + SDL_GetError());
        return true;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (impl_->pads.count(id)) {
        // SDL counts opens of a device, so this undoes only the open just made and the handle in
        // the map stays valid.
        SDL_GameControllerClose(c);  // the same pad announced twice
        return true;
      }
      impl_->pads[id].controller = c;
      const char* name = SDL_GameControllerName(c);
      Log::info(std::string("gamepad: connected ") + (name ? name : "a pad"));
      out.push_back(padCount(AppEventKind::PadAdded, connected()));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = impl_->pads.find(e.cdevice.which);
      if (it == impl_->pads.end()) return true;
      // Whatever the pad held is let go, so no direction or button stays pressed.
      for (SDL_GameControllerButton b : it->second.held) {
        AppEvent up;
        up.kind = AppEventKind::PadButtonUp;
        up.key = buttonName(static_cast<Uint8>(b));
        out.push_back(up);
      }
      for (const char* axis : {"leftx", "lefty"}) {
        // x keeps its default of 0, the stick's rest position.
        AppEvent centred;
        centred.kind = AppEventKind::PadAxis;
        centred.key = axis;
        out.push_back(centred);
      }
      SDL_GameControllerClose(it->second.controller);
      impl_->pads.erase(it);
      Log::info("gamepad: disconnected");
      // Counted after the erase, so the event tells how many pads are left.
      out.push_back(padCount(AppEventKind::PadRemoved, connected()));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = impl_->pads.find(e.cbutton.which);
      if (it == impl_->pads.end()) return true;
      auto& held = it->second.held;
      const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // Erasing before adding keeps a button in the list at most once, even if two presses arrive
      // without a release between them; unplugging then sends a single release for it.
      std::erase(held, b);
      if (down) held.push_back(b);
      AppEvent ev;
      ev.kind = down ? AppEventKind::PadButtonDown : AppEventKind::PadButtonUp;
      ev.key = buttonName(e.cbutton.button);
      out.push_back(ev);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (!impl_->pads.count(e.caxis.which)) return true;
      const char* n =
          SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      AppEvent ev;
      ev.kind = AppEventKind::PadAxis;
      ev.key = n ? n : "unknown";
      ev.x = axisValue(e.caxis.value);
      out.push_back(ev);
      return true;
    }
    // Controller events the game has no use for: they count as handled but add nothing to `out`.
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE:
      return true;
    default:
      return false;
  }
}

bool Gamepads::attachVirtual() {
  if (impl_->virtualIndex >= 0) return true;
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With every axis and button of the controller enums present, an enum value serves directly as
  // the virtual joystick's index, which is how the setters below use it.
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "Stampede virtual pad";
  const int index = SDL_JoystickAttachVirtualEx(&d);
  if (index < 0) {
    Log::warn(std::string("gamepad: cannot plug in the virtual pad: ") + SDL_GetError());
    return false;
  }
  impl_->virtualIndex = index;
  impl_->virtualJoystick = SDL_JoystickOpen(index);
  return impl_->virtualJoystick != nullptr;
}

// Resetting the handle and index lets attachVirtual() plug a pad in again and keeps the destructor
// from detaching twice. The entry in the pads map stays until SDL's removal event is translated.
bool Gamepads::detachVirtual() {
  if (impl_->virtualIndex < 0) return false;
  if (impl_->virtualJoystick) SDL_JoystickClose(impl_->virtualJoystick);
  impl_->virtualJoystick = nullptr;
  SDL_JoystickDetachVirtual(impl_->virtualIndex);
  impl_->virtualIndex = -1;
  return true;
}

bool Gamepads::virtualAttached() const { return impl_->virtualJoystick != nullptr; }

bool Gamepads::setVirtualButton(std::string_view button, bool down) {
  if (!impl_->virtualJoystick) return false;
  const SDL_GameControllerButton b =
      SDL_GameControllerGetButtonFromString(std::string(button).c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) return false;
  if (SDL_JoystickSetVirtualButton(impl_->virtualJoystick, b, down ? 1 : 0) != 0) return false;
  // Makes SDL pick up the new state now and queue its events; without it they would wait for the
  // next pump of the event loop.
  SDL_JoystickUpdate();
  return true;
}

bool Gamepads::setVirtualAxis(std::string_view axis, float value) {
  if (!impl_->virtualJoystick) return false;
  const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(std::string(axis).c_str());
  // Written as a negated <= so that NaN, which fails every comparison, is refused along with
  // values outside -1 to 1.
  if (a == SDL_CONTROLLER_AXIS_INVALID || !(std::fabs(value) <= 1.f)) return false;
  // The range check keeps this within Sint16: 1 gives 32767, -1 gives -32767 and 0.5 gives 16384,
  // which axisValue() turns back into about 0.50002.
  const auto raw = static_cast<Sint16>(std::lround(value * 32767.f));
  if (SDL_JoystickSetVirtualAxis(impl_->virtualJoystick, a, raw) != 0) return false;
  SDL_JoystickUpdate();
  return true;
}

}  // namespace eng
