/*
 * Carries out the replay's actions: a press becomes a pointer down and up appended to the caller's
 * events, while pickups and pad lines act at once on the track generator or the PadDriver.
 * carryOut chooses the route; a press goes through pressButton and shownButtonRect to shownButton,
 * which walks the top-level canvases with findButton. No lookup is kept between calls, so a button
 * is found in the scene as it stands at that moment. An action that fails leaves a warning and the
 * replay goes on.
 */
#include "app/ReplayActions.h"

#include <string>
#include <string_view>

#include "base/TrackObject.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "track/TrackGenerator.h"

namespace {

// How far ahead of the runner a replayed pickup is placed.
constexpr float kPickupAhead = 30.f;

// The object's names from its canvas down, slash-separated ("Shop/Window/Tovo/BuySelectButton").
std::string namePath(const eng::GameObject& o) {
  // Built from the object upwards, each parent's name being put in front, so the canvas's name
  // ends up first.
  std::string path = o.name();
  for (const eng::Transform* t = o.transform().parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

// The match must begin at a slash or at the path's start: "Tovo/BuySelectButton" fits
// "Shop/Window/Tovo/BuySelectButton", but "SelectButton" does not, as a 'y' stands before it. The
// size test comes first because the unsigned subtraction after it would wrap round for a shorter
// path.
bool endsWithPath(const std::string& path, std::string_view wanted) {
  if (path.size() < wanted.size() ||
      path.compare(path.size() - wanted.size(), wanted.size(), wanted) != 0)
    return false;
  return path.size() == wanted.size() || path[path.size() - wanted.size() - 1] == '/';
}

// The caption has to equal `wanted` in full, case included. Inactive children are skipped with all
// below them; whether `o` itself is shown is left to findButton.
bool captionReads(eng::GameObject& o, std::string_view wanted) {
  if (auto* t = o.getComponent<eng::Text>(); t && t->enabled() && t->text == wanted) return true;
  for (eng::Transform* c : o.transform().children())
    if (c->gameObject()->activeSelf() && captionReads(*c->gameObject(), wanted)) return true;
  return false;
}

// The last shown button (the topmost in drawing order) named or captioned `wanted`.
eng::Button* findButton(eng::GameObject& o, std::string_view wanted, eng::Button* found) {
  // Hands back the match so far rather than null, so a hidden branch does not lose a button found
  // before it.
  if (!o.activeInHierarchy()) return found;
  // A later match replaces an earlier one, and children are visited after their parent. A disabled
  // button is passed over, but its children are still searched.
  if (auto* b = o.getComponent<eng::Button>(); b && b->enabled())
    if (endsWithPath(namePath(o), wanted) || captionReads(o, wanted)) found = b;
  for (eng::Transform* c : o.transform().children())
    found = findButton(*c->gameObject(), wanted, found);
  return found;
}

void pickup(const std::string& typeName) {
  TrackGenerator* gen = TrackGenerator::Instance();
  for (const auto& [type, name] : eng::EnumNames<TrackObject::ObjectType>::list()) {
    if (typeName != name) continue;
    // No generator at all is treated like a generator that finds no place: both only warn.
    if (!gen || !gen->placeAhead(type, kPickupAhead))
      eng::Log::warn("replay: a " + typeName + " could not be placed ahead of the runner");
    return;
  }
  eng::Log::warn("replay: no object type " + typeName);
}

void padLine(const ReplayAction& action, PadDriver* pad) {
  if (!pad) {
    // Static, so the warning comes once per process however many pad lines the replay holds.
    static bool told = false;
    if (!told) eng::Log::warn("replay: this run has no gamepad support; pad lines are ignored");
    told = true;
    return;
  }
  bool ok = true;
  switch (action.kind) {
    case ReplayAction::Kind::PadConnect:
      ok = pad->connect();
      break;
    case ReplayAction::Kind::PadDisconnect:
      ok = pad->disconnect();
      break;
    case ReplayAction::Kind::PadButton:
      ok = pad->button(action.text, action.value != 0.f);
      break;
    case ReplayAction::Kind::PadAxis:
      ok = pad->axis(action.text, action.value);
      break;
    // Press and Pickup are not sent here by carryOut; they would leave `ok` true and pass
    // silently.
    default:
      break;
  }
  if (!ok)
    eng::Log::warn("replay: the virtual gamepad could not carry out the pad line at " +
                   std::to_string(action.time) + " s (is it connected?)");
}

}  // namespace

eng::Button* shownButton(const std::string& wanted, eng::Engine& engine) {
  std::vector<eng::Canvas*> canvases;
  eng::Canvas::topLevel(&engine, canvases);
  eng::Button* button = nullptr;
  // The match is carried from canvas to canvas, so one on a later canvas wins. Calling that the
  // topmost relies on topLevel listing the canvases in drawing order.
  for (eng::Canvas* c : canvases) button = findButton(*c->gameObject(), wanted, button);
  return button;
}

std::optional<eng::PixelRect> shownButtonRect(eng::Engine& engine, eng::UiSystem& ui,
                                              std::string_view wanted) {
  eng::Button* button = shownButton(std::string(wanted), engine);
  auto* rt = button ? button->gameObject()->getComponent<eng::RectTransform>() : nullptr;
  if (!rt) return std::nullopt;
  return rt->screenRect(ui.screenSize());
}

bool pressButton(const std::string& wanted, eng::Engine& engine, eng::UiSystem& ui,
                 std::vector<eng::AppEvent>& out) {
  const std::optional<eng::PixelRect> found = shownButtonRect(engine, ui, wanted);
  if (!found) return false;
  const eng::PixelRect& r = *found;
  // One event serves for both halves, so the release lands exactly where the press did: a button
  // at x 100 and 80 wide is pressed and released at 140.
  eng::AppEvent e;
  e.x = r.x + r.width * 0.5f;
  e.y = r.y + r.height * 0.5f;
  e.kind = eng::AppEventKind::PointerDown;
  out.push_back(e);
  e.kind = eng::AppEventKind::PointerUp;
  out.push_back(e);
  return true;
}

void carryOut(const ReplayAction& action, eng::Engine& engine, eng::UiSystem& ui,
              std::vector<eng::AppEvent>& out, PadDriver* pad) {
  switch (action.kind) {
    case ReplayAction::Kind::Press:
      if (!pressButton(action.text, engine, ui, out))
        eng::Log::warn("replay: no shown button named or captioned \"" + action.text +
                       "\"; press ignored");
      break;
    case ReplayAction::Kind::Pickup:
      pickup(action.text);
      break;
    case ReplayAction::Kind::PadConnect:
    case ReplayAction::Kind::PadDisconnect:
    case ReplayAction::Kind::PadButton:
    case ReplayAction::Kind::PadAxis:
      padLine(action, pad);
      break;
  }
}
