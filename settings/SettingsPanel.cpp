/*
 * Keeps the sliders and switches in step with GameSettings, which holds the values; the panel
 * itself remembers only what it last saw. Sliders push their changes: start() subscribes to them,
 * and a move goes through a setter and then refresh(), which draws the stored values back.
 * Switches are polled instead, in update(), against the states seen the frame before. A missing
 * widget or a missing GameSettings is skipped.
 */
#include "settings/SettingsPanel.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "settings/GameSettings.h"
#include "settings/KeyBindingButton.h"
#include "settings/KeyBindings.h"
#include "shop/ToggleButton.h"

namespace {

void setLabel(const eng::Ref<eng::Text>& label, const std::string& text) {
  if (eng::Text* t = label.get()) t->setText(text);
}

// A notifying set would run the handler from subscribe(), which calls refresh() and so this
// function again.
void show(const eng::Ref<eng::Slider>& slider, int value) {
  if (eng::Slider* s = slider.get()) s->setValueWithoutNotify(static_cast<float>(value));
}

}  // namespace

// Takes up to three sliders, the size of subscriptions_; a null slider or a fourth one is ignored,
// so a new slider needs a larger array and a higher limit.
void SettingsPanel::subscribe(const eng::Ref<eng::Slider>& slider, void (*apply)(int)) {
  eng::Slider* s = slider.get();
  if (!s || subscribed_ >= 3) return;
  // The handler checks this reference on each call, as the slider may outlive the panel. The
  // setting is applied before the redraw: 62.6 is passed on as 63, and the knob and label then
  // show what the settings hold.
  eng::Ref<SettingsPanel> self = this;
  subscriptions_[subscribed_++] = {slider, s->valueChanged.subscribe([self, apply](float v) {
                                     apply(static_cast<int>(std::lround(v)));
                                     if (SettingsPanel* p = self.get()) p->refresh();
                                   })};
}

void SettingsPanel::start() {
  subscribe(musicSlider, [](int v) {
    if (GameSettings* g = GameSettings::Instance()) g->setMusicVolume(v);
  });
  subscribe(effectsSlider, [](int v) {
    if (GameSettings* g = GameSettings::Instance()) g->setEffectsVolume(v);
  });
  subscribe(sensitivitySlider, [](int v) {
    if (GameSettings* g = GameSettings::Instance()) g->setSwipeSensitivity(v);
  });
  refresh();
}

// A slider that is already gone is skipped, since panel and sliders may be destroyed in either
// order.
void SettingsPanel::onDestroy() {
  for (int i = 0; i < subscribed_; ++i)
    if (eng::Slider* s = subscriptions_[i].slider.get())
      s->valueChanged.unsubscribe(subscriptions_[i].token);
}

// The settings may have changed while the panel was off. This does not depend on start() having
// run.
void SettingsPanel::onEnable() { refresh(); }

void SettingsPanel::refresh() {
  const GameSettings* g = GameSettings::Instance();
  if (!g) return;
  // The limits are set before the value, so that the knob is placed within the current range.
  if (eng::Slider* s = sensitivitySlider.get()) {
    s->minValue = static_cast<float>(g->minSensitivity);
    s->maxValue = static_cast<float>(g->maxSensitivity);
  }
  show(musicSlider, g->musicVolume);
  show(effectsSlider, g->effectsVolume);
  show(sensitivitySlider, g->swipeSensitivity);
  setLabel(musicValue, std::to_string(g->musicVolume) + "%");
  setLabel(effectsValue, std::to_string(g->effectsVolume) + "%");
  setLabel(sensitivityValue, std::to_string(g->swipeSensitivity));
}

void SettingsPanel::update() {
  // A switch that flipped since the last frame passes its new state on (a switch shows the
  // saved state itself when it starts, which passes on the same value).
  struct Watch {
    const eng::Ref<ToggleButton>& toggle;
    // Being a reference, it lets the loop update the panel's own field even through a const Watch.
    int& seen;
    void (GameSettings::*set)(bool);
  };
  const Watch watches[] = {{shakeSwitch, seenShake_, &GameSettings::setReducedShake},
                           {paletteSwitch, seenPalette_, &GameSettings::setColourBlind},
                           {overlaySwitch, seenOverlay_, &GameSettings::setFrameOverlay},
                           {vibrationSwitch, seenVibration_, &GameSettings::setVibration}};
  for (const Watch& w : watches) {
    const ToggleButton* t = w.toggle.get();
    if (!t) continue;
    const int state = t->toggleState ? 1 : 0;
    // The first look (-1) only records the state. Later, seen 0 with the switch on gives state 1:
    // the setter gets true once, and the next frame finds no difference.
    if (w.seen >= 0 && state != w.seen)
      if (GameSettings* g = GameSettings::Instance()) (g->*w.set)(t->toggleState);
    w.seen = state;
  }
  // shownPads_ starts at -1, so the first frame writes the line even with 0 gamepads; after that
  // it is set only when the count changes.
  const int pads = eng::Input::gamepadCount();
  if (pads == shownPads_) return;
  shownPads_ = pads;
  setLabel(gamepadStatus, pads > 0
                              ? "GAMEPAD CONNECTED: STICK OR D-PAD STEERS, A KICKS, START PAUSES"
                              : "NO GAMEPAD CONNECTED");
}

void SettingsPanel::resetKeys() {
  KeyBindings::resetAll();
  std::vector<KeyBindingButton*> buttons;
  gameObject()->getComponentsInChildren(buttons, false);
  for (KeyBindingButton* b : buttons) b->refresh();
}

void SettingsPanel::applySaved() {
  if (GameSettings* g = GameSettings::Instance()) g->reloadSaved();
  refresh();
}

void SettingsPanel::describe(eng::TypeBuilder<SettingsPanel>& b) {
  b.field<&SettingsPanel::musicSlider>("musicSlider")
      .field<&SettingsPanel::effectsSlider>("effectsSlider")
      .field<&SettingsPanel::sensitivitySlider>("sensitivitySlider")
      .field<&SettingsPanel::musicValue>("musicValue")
      .field<&SettingsPanel::effectsValue>("effectsValue")
      .field<&SettingsPanel::sensitivityValue>("sensitivityValue")
      .field<&SettingsPanel::shakeSwitch>("shakeSwitch")
      .field<&SettingsPanel::paletteSwitch>("paletteSwitch")
      .field<&SettingsPanel::overlaySwitch>("overlaySwitch")
      .field<&SettingsPanel::vibrationSwitch>("vibrationSwitch")
      .field<&SettingsPanel::gamepadStatus>("gamepadStatus")
      .op<&SettingsPanel::applySaved>("applySaved")
      .op<&SettingsPanel::refresh>("refresh")
      .op<&SettingsPanel::resetKeys>("resetKeys");
}
