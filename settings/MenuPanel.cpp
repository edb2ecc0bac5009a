/*
 * Keeps the shown panels in a list ordered by when each was last enabled, so the back key can
 * close the newest. open and close only switch the game object; the list itself is kept up by
 * onEnable and onDisable.
 */
#include "settings/MenuPanel.h"

#include <algorithm>
#include <vector>

#include "audio/AudioController.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"
#include "settings/KeyBindingButton.h"

namespace {

// Open panels in the order they were shown (weak handles).
std::vector<eng::Ref<MenuPanel>>& openPanels() {
  static std::vector<eng::Ref<MenuPanel>> panels;
  static const eng::PerEngine kept{panels};
  return panels;
}

void tap() {
  if (AudioController* a = AudioController::Instance()) a->playSound("UITap", false);
}

}  // namespace

MenuPanel* MenuPanel::top() {
  auto& all = openPanels();
  // The loop below uses each handle it reaches without a null check, so dead ones must go first.
  std::erase_if(all, [](const eng::Ref<MenuPanel>& r) { return !r; });
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (MenuPanel* p = it->get(); p->isActiveAndEnabled()) return p;
  return nullptr;
}

bool MenuPanel::handleBack() {
  // A button waiting for a key takes the back press, and its panel stays open until the next one.
  if (KeyBindingButton::cancelListening()) return true;
  MenuPanel* p = top();
  if (!p) return false;
  p->close();
  return true;
}

void MenuPanel::open() {
  tap();
  gameObject()->setActive(true);
}

void MenuPanel::close() {
  tap();
  gameObject()->setActive(false);
}

void MenuPanel::onEnable() {
  auto& all = openPanels();
  // Removing an earlier entry keeps each panel listed once and moves a reshown one to the newest
  // place.
  std::erase_if(all, [this](const eng::Ref<MenuPanel>& r) { return !r || r.get() == this; });
  all.emplace_back(this);
}

void MenuPanel::onDisable() {
  std::erase_if(openPanels(),
                [this](const eng::Ref<MenuPanel>& r) { return !r || r.get() == this; });
}

void MenuPanel::describe(eng::TypeBuilder<MenuPanel>& b) {
  b.op<&MenuPanel::open>("open").op<&MenuPanel::close>("close");
}
