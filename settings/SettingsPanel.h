#pragma once
// The settings panel: its sliders and switches show the player's settings and change them
// (see GameSettings); a line says whether a gamepad is connected. The switches keep their own
// keys (ToggleButton.togglePref); the panel passes every flip on to the settings.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng
class ToggleButton;

class SettingsPanel : public eng::Component {
 public:
  eng::Ref<eng::Slider> musicSlider;
  eng::Ref<eng::Slider> effectsSlider;
  eng::Ref<eng::Slider> sensitivitySlider;
  eng::Ref<eng::Text> musicValue;
  eng::Ref<eng::Text> effectsValue;
  eng::Ref<eng::Text> sensitivityValue;
  eng::Ref<ToggleButton> shakeSwitch;
  eng::Ref<ToggleButton> paletteSwitch;
  eng::Ref<ToggleButton> overlaySwitch;
  eng::Ref<ToggleButton> vibrationSwitch;
  eng::Ref<eng::Text> gamepadStatus;

  void start() override;
  void onEnable() override;
  void onDestroy() override;
  void update() override;

  // A switch wrote its saved key: the settings read it.
  void applySaved();
  // Shows the current settings on the sliders and their labels.
  void refresh();
  // Every action back on its own key.
  void resetKeys();

  static void describe(eng::TypeBuilder<SettingsPanel>& b);

 private:
  struct Subscription {
    eng::Ref<eng::Slider> slider;
    eng::Event<float>::Token token = 0;
  };
  void subscribe(const eng::Ref<eng::Slider>& slider, void (*apply)(int));
  Subscription subscriptions_[3];
  int subscribed_ = 0;
  int shownPads_ = -1;
  // The switches' states last seen (-1: not yet).
  int seenShake_ = -1;
  int seenPalette_ = -1;
  int seenOverlay_ = -1;
  int seenVibration_ = -1;
};
