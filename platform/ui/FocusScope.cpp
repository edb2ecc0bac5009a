/*
 * Routes key presses to one panel at a time and tracks which of its buttons or sliders has the
 * focus. Enabling a scope puts it in a shared registry, and each update runs its key handling only
 * if top() picks that scope and no capture is in force. A key press first passes through wake(),
 * which may use it up just to show the ring, and then becomes a move, a slider step or a click.
 * The capture and ring flags are shared by all scopes, while the focused object belongs to each
 * scope.
 */
#include "platform/ui/FocusScope.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {

// Enabled scopes in the order they were enabled (weak handles: an engine torn down without
// onDisable leaves entries that read null).
std::vector<Ref<FocusScope>>& registry() {
  static std::vector<Ref<FocusScope>> scopes;
  static const PerEngine kept{scopes};
  return scopes;
}

bool g_captured = false;
// The frame the capture ended, of the engine it ended in (frame numbers start again with
// every engine).
int g_releasedFrame = -1;
std::uint64_t g_releasedIn = 0;
bool g_ringShown = false;
const PerEngine g_capturedKept{g_captured}, g_releasedFrameKept{g_releasedFrame},
    g_releasedInKept{g_releasedIn}, g_ringShownKept{g_ringShown};

constexpr std::string_view kSubmitKeys[] = {"Return", "Keypad Enter", "Space", "Pad a"};

bool anyDown(std::initializer_list<std::string_view> keys) {
  for (std::string_view k : keys)
    if (Input::keyDown(k)) return true;
  return false;
}

// Walks depth first, parent before children, so the list follows hierarchy order. An inactive
// object cuts off its whole subtree, and so does an enabled nested scope; a disabled one is walked
// through like a plain object. The root is exempt from the scope test because it carries the very
// scope that is collecting.
void collect(const GameObject& o, bool root, std::vector<GameObject*>& out,
             bool (*focusable)(const GameObject&)) {
  if (!o.activeInHierarchy()) return;
  if (!root)
    if (const FocusScope* inner = o.getComponent<FocusScope>(); inner && inner->enabled()) return;
  if (focusable(o)) out.push_back(const_cast<GameObject*>(&o));
  for (Transform* c : o.transform().children()) collect(*c->gameObject(), false, out, focusable);
}

}  // namespace

// Dead handles are erased first, because the loop below dereferences every entry it visits.
// Walking backwards finds the latest enabled scope, and scopes that are inactive for now are
// skipped but stay registered.
FocusScope* FocusScope::top() {
  auto& all = registry();
  std::erase_if(all, [](const Ref<FocusScope>& r) { return !r; });
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (FocusScope* s = it->get(); s->isActiveAndEnabled()) return s;
  return nullptr;
}

GameObject* FocusScope::shownFocus() {
  if (!g_ringShown) return nullptr;
  FocusScope* s = top();
  return s ? s->focused() : nullptr;
}

void FocusScope::setCaptured(bool captured) {
  // Only the change from captured to free stamps the frame, so releasing twice does not prolong
  // the block. A release in frame 120 keeps captured() true for the rest of frame 120 and lets
  // keys through from 121.
  if (g_captured && !captured) {
    g_releasedFrame = Time::frameCount();
    g_releasedIn = Engine::current() ? Engine::current()->serial() : 0;
  }
  g_captured = captured;
}

bool FocusScope::captured() {
  return g_captured || (g_releasedFrame == Time::frameCount() && Engine::current() &&
                        g_releasedIn == Engine::current()->serial());
}

// The scope's own focus is kept, so the next key shows the ring on the same object again if it is
// still focusable.
void FocusScope::pointerUsed() { g_ringShown = false; }

bool FocusScope::focusable(const GameObject& o) {
  const Button* b = o.getComponent<Button>();
  const Slider* s = o.getComponent<Slider>();
  if (!(b && b->enabled() && b->interactable) && !(s && s->enabled() && s->interactable))
    return false;
  // What the pointer cannot reach (under a window or an advert drawn above) keys cannot either.
  UiSystem* ui = UiSystem::current();
  return !ui || ui->reachable(o);
}

void FocusScope::focusables(std::vector<GameObject*>& out) const {
  collect(*gameObject(), true, out, &FocusScope::focusable);
}

GameObject* FocusScope::focused() const {
  // The handle is left as it is when the object fails the test, so an object that is only covered
  // for a while regains the focus afterwards.
  GameObject* f = focused_.get();
  if (!f || !f->activeInHierarchy() || !focusable(*f)) return nullptr;
  return f;
}

void FocusScope::focus(GameObject* object) {
  focused_ = object;
  g_ringShown = object != nullptr;
}

// True means the key has been used up, which is also the case when there is nothing to focus. The
// start is the last valid focus, then firstSelected, then the head of the list.
bool FocusScope::wake() {
  if (g_ringShown && focused()) return false;
  std::vector<GameObject*> list;
  focusables(list);
  if (list.empty()) return true;
  GameObject* start = firstSelected.get();
  if (GameObject* f = focused()) start = f;
  // firstSelected may be inactive, unreachable or inside a nested scope, and the list shows which
  // objects are valid now.
  if (!start || std::find(list.begin(), list.end(), start) == list.end()) start = list.front();
  focus(start);
  return true;
}

void FocusScope::move(int direction) {
  std::vector<GameObject*> list;
  focusables(list);
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), focused());
  if (it == list.end()) {
    focus(list.front());
    return;
  }
  const int n = static_cast<int>(list.size());
  const int at = static_cast<int>(it - list.begin());
  // Adding n before the second remainder keeps the index from going negative: with 4 objects, -1
  // from index 0 gives (-1 + 4) % 4 = 3, and +1 from index 3 gives 0.
  focus(list[static_cast<size_t>(((at + direction) % n + n) % n)]);
}

void FocusScope::submit() {
  GameObject* f = focused();
  if (!f) return;
  // The button is checked again because an object can be focusable through its slider alone.
  if (Button* b = f->getComponent<Button>(); b && b->enabled() && b->interactable) b->click();
}

void FocusScope::update() {
  if (top() != this || captured()) return;
  const bool up = anyDown({"Up"}), down = anyDown({"Down", "Tab"});
  const bool left = anyDown({"Left"}), right = anyDown({"Right"});
  bool submitKey = false;
  for (std::string_view k : kSubmitKeys) submitKey = submitKey || Input::keyDown(k);
  if (!(up || down || left || right || submitKey)) return;
  if (wake()) return;  // the first key only shows where the focus is
  GameObject* f = focused();
  Slider* slider = f ? f->getComponent<Slider>() : nullptr;
  // One action per frame, in this order of precedence. Up and Down always move the focus, so they
  // are the way off a slider, which takes Left and Right for itself.
  if (up)
    move(-1);
  else if (down)
    move(+1);
  else if ((left || right) && slider)
    slider->step(right ? +1 : -1);
  else if (left || right)
    move(right ? +1 : -1);
  else if (submitKey)
    submit();
}

void FocusScope::onEnable() {
  auto& all = registry();
  // Removing an earlier entry before appending keeps each scope listed once and makes a re-enabled
  // scope the newest.
  std::erase_if(all, [this](const Ref<FocusScope>& r) { return !r || r.get() == this; });
  all.emplace_back(this);
}

void FocusScope::onDisable() {
  std::erase_if(registry(), [this](const Ref<FocusScope>& r) { return !r || r.get() == this; });
}

void FocusScope::describe(TypeBuilder<FocusScope>& b) {
  b.field<&FocusScope::firstSelected>("firstSelected")
      .field<&FocusScope::focusColor>("focusColor")
      .field<&FocusScope::ringWidth>("ringWidth");
}

}  // namespace eng
