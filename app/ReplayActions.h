#pragma once
// Carries out the replay lines that are not input: a press of a shown button (through the
// pointer, at the button's centre, as a player's finger would) and a pickup placed ahead of the
// runner (as the track population would place it).
#include <optional>
#include <string_view>
#include <vector>

#include "app/Replay.h"
#include "platform/app/AppEvent.h"
#include "platform/render/FrameDrawList.h"

namespace eng {
class Engine;
class UiSystem;
}  // namespace eng

// Turns `action` into pointer events appended to `out` (press) or places the pickup now; a
// press of a button that is not shown, or a pickup that cannot be placed, is logged and ignored.
// Where the last shown button (the topmost) named or captioned `wanted` is on the screen, in
// pointer pixels; nullopt when none is shown.
std::optional<eng::PixelRect> shownButtonRect(eng::Engine& engine, eng::UiSystem& ui,
                                              std::string_view wanted);

void carryOut(const ReplayAction& action, eng::Engine& engine, eng::UiSystem& ui,
              std::vector<eng::AppEvent>& out);
