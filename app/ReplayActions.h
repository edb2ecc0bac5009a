#pragma once
// Carries out the replay lines that are not input: a press of a shown button (through the
// pointer, at the button's centre, as a player's finger would) and a pickup placed ahead of the
// runner (as the track population would place it).
#include <string>
#include <vector>

#include "app/Replay.h"
#include "platform/app/AppEvent.h"

namespace eng {
class Button;
class Engine;
class UiSystem;
}  // namespace eng

// The shown button (the topmost in drawing order) whose name path ends with `wanted`
// ("Tovo/BuySelectButton") or whose caption reads `wanted` ("PLAY"), or null.
eng::Button* shownButton(const std::string& wanted, eng::Engine& engine);
// A press of that button through the pointer at its centre (press and release, appended to
// `out`); false when no such button is shown.
bool pressButton(const std::string& wanted, eng::Engine& engine, eng::UiSystem& ui,
                 std::vector<eng::AppEvent>& out);

// Turns `action` into pointer events appended to `out` (press) or places the pickup now; a
// press of a button that is not shown, or a pickup that cannot be placed, is logged and ignored.
void carryOut(const ReplayAction& action, eng::Engine& engine, eng::UiSystem& ui,
              std::vector<eng::AppEvent>& out);
