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
class Engine;
class UiSystem;
}  // namespace eng

// Where the last shown button (the topmost) named or captioned `wanted` is on the screen, in
// pointer pixels; nullopt when none is shown.
std::optional<eng::PixelRect> shownButtonRect(eng::Engine& engine, eng::UiSystem& ui,
                                              std::string_view wanted);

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
