#pragma once
// The player's settings, kept as saved integers and applied where they act: music and effects
// levels through the sound bank's categories (music = musics and ambients, effects = the rest,
// the moving animals' herd sounds too), swipe sensitivity on the touch input, a calmer camera,
// a colour-blind friendly palette for pickups and obstacles, the frame overlay, the vibration of
// a phone, and the remapped keys (see KeyBindings).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

class ColourPalette;
namespace eng {
class AudioSource;
}

class GameSettings : public eng::Component {
 public:
  static GameSettings* Instance() { return instance.get(); }

  // Saved keys.
  static constexpr const char* kMusicVolume = "musicVolume";            // 0..100, default 100
  static constexpr const char* kEffectsVolume = "effectsVolume";        // 0..100, default 100
  static constexpr const char* kSwipeSensitivity = "swipeSensitivity";  // authored range
  static constexpr const char* kReducedShake = "reducedShake";          // 1 on
  static constexpr const char* kColourBlind = "colourBlindPalette";     // 1 on
  static constexpr const char* kFrameOverlay = "showFrameOverlay";      // 1 on
  static constexpr const char* kVibration = "vibration";                // 0 off, default on

  // Authored.
  int minSensitivity = 10;  // a swipe must be longer than screen width / sensitivity
  int maxSensitivity = 50;
  float reducedShakeScale = 0.2f;  // the share of a camera shake left with reducedShake
  eng::Ref<ColourPalette> palette;

  // Current values (read at creation).
  int musicVolume = 100;
  int effectsVolume = 100;
  int swipeSensitivity = 25;  // the touch input's authored value until one is saved
  bool reducedShake = false;
  bool colourBlind = false;
  bool frameOverlay = false;
  bool vibration = true;

  // Something changed (the settings panel shows it).
  eng::Event<> changed;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Each setter saves the value (held to its range) and applies it at once.
  void setMusicVolume(int percent);
  void setEffectsVolume(int percent);
  void setSwipeSensitivity(int value);
  void setReducedShake(bool on);
  void setColourBlind(bool on);
  void setFrameOverlay(bool on);
  void setVibration(bool on);
  // Reads every setting from the saved values again and applies them (after a switch wrote
  // its key).
  void reloadSaved();
  // Applies every setting (the bank, the input, the camera, the palette, the keys).
  void applyAll();

  bool isFrameOverlayShown() const { return frameOverlay; }
  bool isReducedShake() const { return reducedShake; }
  bool isColourBlind() const { return colourBlind; }
  bool isVibration() const { return vibration; }

  // The gain of a level in percent: a square law, so that equal steps sound like equal steps.
  static float gainOf(int percent);

  static void describe(eng::TypeBuilder<GameSettings>& b);

 private:
  static inline eng::Ref<GameSettings> instance;
  static inline eng::PerEngine instanceKept_{instance};
  struct MixedSource {
    eng::Ref<eng::AudioSource> source;
    bool music = false;
  };
  void readSaved();
  // Finds the scene's sound sources and which mix each belongs to.
  void collectSources();
  void applyVolumes();
  void applySensitivity();
  void applyShake();
  void applyPalette();
  int authoredSensitivity_ = 25;
  std::vector<MixedSource> sources_;
};
