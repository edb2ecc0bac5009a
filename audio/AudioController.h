#pragma once
// The game's sound bank. Every effect, music track and ambience is an AudioSource on one of
// seven holder objects; the game plays, stops, pauses and fades them by clip name. Also runs
// the footsteps loop while the runner runs, swaps music on pause and resume, and honours the
// saved "audio" setting (which gates starting sounds only).
#include <array>
#include <string>
#include <vector>

#include "audio/AudioItem.h"
#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

class AudioController : public eng::Component {
 public:
  enum class Fade { In = 0, Out = 1 };

  // The current bank (null once its object is gone, also after an engine is torn down).
  static AudioController* Instance() { return instance.get(); }

  // The holders, authored; each carries any number of sources.
  eng::Ref<eng::GameObject> ambientsRoot;
  eng::Ref<eng::GameObject> musicsRoot;
  eng::Ref<eng::GameObject> shortsRoot;
  eng::Ref<eng::GameObject> playerEffectsRoot;
  eng::Ref<eng::GameObject> villainEffectsRoot;
  eng::Ref<eng::GameObject> powerupsRoot;
  eng::Ref<eng::GameObject> UiEffetcsRoot;

  // The bank, one list per holder in the same order, filled once at creation.
  std::vector<AudioItem> ambients;
  std::vector<AudioItem> musics;
  std::vector<AudioItem> shorts;
  std::vector<AudioItem> playerEffects;
  std::vector<AudioItem> villainEffects;
  std::vector<AudioItem> powerups;
  std::vector<AudioItem> UiEffetcs;

  float fadeTime = 0.5f;  // seconds, every fade
  bool footStepsTrig = false;
  AudioItem* footSteps = nullptr;  // "PlayerFootSteps", looked up once

  void awake() override;
  void onDestroy() override;
  void fixedUpdate() override;

  // Starts a sound from the beginning at its authored volume, optionally fading in.
  void playSound(const std::string& name, bool fade);
  // Stops a sound, at once or with a fade-out; records where it was.
  void stopSound(const std::string& name, bool fade);
  // Holds a sound where it is; records where it was.
  void pauseSound(const std::string& name);
  // Starts a sound at a pitch that stays on its source for later plays.
  void playSoundPitched(const std::string& name, float pitch);
  // Starts a sound after `delay` seconds of game time (the setting is read then).
  void playSoundDelayed(const std::string& name, bool fade, float delay);
  // One of the three stumble cries, at random.
  void playRandomOuch();
  // The bank's lists in bank order (ambience, music, shorts, player, villains, power-ups, UI).
  std::array<std::vector<AudioItem>*, 7> lists() {
    return {&ambients, &musics, &shorts, &playerEffects, &villainEffects, &powerups, &UiEffetcs};
  }
  // The last item of the bank whose clip has this name, or null.
  AudioItem* getAudoClip(const std::string& name);
  // The sound switch: fades ambience and the current screen's music out or in.
  void muteGame(bool muted);
  // Pause music on, game music off (and back).
  void handlePause(bool paused);
  // Fades the game loop music in.
  void returnToMainTheme();
  // Stops every source of the bank at once.
  void stopAllSounds();

  // Event-list forms without a fade (operations take at most one argument).
  void playSoundNamed(const std::string& name) { playSound(name, false); }
  void stopSoundNamed(const std::string& name) { stopSound(name, false); }

  static void describe(eng::TypeBuilder<AudioController>& b);

 private:
  static inline eng::Ref<AudioController> instance;
  static inline eng::PerEngine instanceKept_{instance};
  // The item's source when the name is in the bank; logs the miss otherwise.
  AudioItem* findOrReport(const std::string& name);
  static bool soundOn();
  void collect(const eng::Ref<eng::GameObject>& holder, std::vector<AudioItem>& list);
  void updateFootSteps();
  void startFade(AudioItem* item, Fade kind);
  eng::Routine fadeJob(AudioItem* item, float duration, Fade kind);
  eng::Routine delayedPlay(std::string name, bool fade, float delay);
};
