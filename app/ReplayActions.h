#pragma once
// Carries out the replay lines that are not input: a press of a shown button (through the
// pointer, at the button's centre, as a player's finger would), a pickup placed ahead of the
// runner (as the track population would place it) and the virtual gamepad's moves.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Replay.h"
#include "platform/app/AppEvent.h"
#include "platform/render/FrameDrawList.h"

namespace eng {
class Button;
class Engine;
class UiSystem;
}  // namespace eng

// The shown button (the topmost in drawing order) whose name path ends with `wanted`
// ("Tovo/BuySelectButton") or whose caption reads `wanted` ("PLAY"), or null.
eng::Button* shownButton(const std::string& wanted, eng::Engine& engine);
// Where that button is on the screen, in pointer pixels; nullopt when none is shown.
std::optional<eng::PixelRect> shownButtonRect(eng::Engine& engine, eng::UiSystem& ui,
                                              std::string_view wanted);
// A press of that button through the pointer at its centre (press and release, appended to
// `out`); false when no such button is shown.
bool pressButton(const std::string& wanted, eng::Engine& engine, eng::UiSystem& ui,
                 std::vector<eng::AppEvent>& out);

// What plays a replay's gamepad lines: the application's virtual gamepad.
class PadDriver {
 public:
  virtual ~PadDriver() = default;
  virtual bool connect() = 0;
  virtual bool disconnect() = 0;
  // SDL's button and axis names ("a", "leftx").
  virtual bool button(const std::string& name, bool down) = 0;
  virtual bool axis(const std::string& name, float value) = 0;
};

// Turns `action` into pointer events appended to `out` (press), places the pickup now, or
// moves the virtual gamepad through `pad`; a press of a button that is not shown, a pickup
// that cannot be placed, or a pad line without a pad is logged and ignored.
void carryOut(const ReplayAction& action, eng::Engine& engine, eng::UiSystem& ui,
              std::vector<eng::AppEvent>& out, PadDriver* pad = nullptr);
