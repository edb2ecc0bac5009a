#include "settings/GameSettings.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "audio/AudioController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Vibration.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "presentation/CameraController.h"
#include "runner/TouchController.h"
#include "settings/ColourPalette.h"
#include "settings/KeyBindings.h"

using eng::Prefs;

namespace {

// A saved level outside its range is used clamped and reported; the file keeps it until the
// player sets a new one.
int savedInRange(const char* key, int fallback, int lo, int hi) {
  const int v = Prefs::getInt(key, fallback);
  if (v >= lo && v <= hi) return v;
  const int used = std::clamp(v, lo, hi);
  eng::Log::warn("settings: saved \"" + std::string(key) + "\" is " + std::to_string(v) +
                 ", outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; " +
                 std::to_string(used) + " is used");
  return used;
}

TouchController* touchInput(eng::Engine* e) {
  eng::GameObject* game = e->find("Game");
  return game ? game->getComponent<TouchController>() : nullptr;
}

}  // namespace

void GameSettings::awake() {
  instance = this;
  if (TouchController* t = touchInput(gameObject()->engine()))
    authoredSensitivity_ = static_cast<int>(t->fSensitivity);
  if (minSensitivity > maxSensitivity) std::swap(minSensitivity, maxSensitivity);
  authoredSensitivity_ = std::clamp(authoredSensitivity_, minSensitivity, maxSensitivity);
  readSaved();
  // The sound bank comes before this object in the scene, and the opening state starts its
  // tunes in the first frame's starts, perhaps before this component's start: the saved levels
  // must be on the sources before then, or the sound device plays a burst at full level.
  collectSources();
  applyVolumes();
}

// Applied once every object of the scene is made: the bank, the pools and the camera exist.
void GameSettings::start() {
  collectSources();
  applyAll();
}

void GameSettings::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void GameSettings::readSaved() {
  musicVolume = savedInRange(kMusicVolume, 100, 0, 100);
  effectsVolume = savedInRange(kEffectsVolume, 100, 0, 100);
  swipeSensitivity =
      savedInRange(kSwipeSensitivity, authoredSensitivity_, minSensitivity, maxSensitivity);
  // Only a saved 1 is on, as the switches read their keys.
  reducedShake = Prefs::getInt(kReducedShake, 0) == 1;
  colourBlind = Prefs::getInt(kColourBlind, 0) == 1;
  frameOverlay = Prefs::getInt(kFrameOverlay, 0) == 1;
  // Vibration is on until the player turns it off (its switch reads the same default).
  vibration = Prefs::getInt(kVibration, 1) == 1;
}

void GameSettings::reloadSaved() {
  readSaved();
  collectSources();
  applyAll();
}

void GameSettings::applyAll() {
  applyVolumes();
  applySensitivity();
  applyShake();
  applyPalette();
  eng::Vibration::setEnabled(vibration);
  KeyBindings::applySaved();
  changed.invoke();
}

float GameSettings::gainOf(int percent) {
  const float t = static_cast<float>(std::clamp(percent, 0, 100)) / 100.f;
  return t * t;
}

void GameSettings::collectSources() {
  AudioController* bank = AudioController::Instance();
  std::unordered_set<const eng::AudioSource*> musical;
  if (bank)
    for (std::vector<AudioItem>* list : {&bank->ambients, &bank->musics})
      for (AudioItem& item : *list)
        if (eng::AudioSource* s = item.audioSource.get()) musical.insert(s);
  // Every other source of the scene is an effect: the bank's other lists and the sounds that
  // ride on track objects (made once, with the pools).
  std::vector<eng::AudioSource*> all;
  for (eng::GameObject* root : gameObject()->engine()->roots())
    root->getComponentsInChildren(all, true);
  sources_.clear();
  for (eng::AudioSource* s : all) sources_.push_back({s, musical.count(s) != 0});
}

void GameSettings::applyVolumes() {
  const float music = gainOf(musicVolume), effects = gainOf(effectsVolume);
  for (const MixedSource& m : sources_)
    if (eng::AudioSource* s = m.source.get()) s->setMixGain(m.music ? music : effects);
}

void GameSettings::applySensitivity() {
  if (TouchController* t = touchInput(gameObject()->engine()))
    t->fSensitivity = static_cast<float>(swipeSensitivity);
}

void GameSettings::applyShake() {
  if (CameraController* cam = CameraController::Instance())
    cam->shakeScale = reducedShake ? std::clamp(reducedShakeScale, 0.f, 1.f) : 1.f;
}

void GameSettings::applyPalette() {
  if (ColourPalette* p = palette.get()) p->setAccessible(colourBlind);
}

void GameSettings::setMusicVolume(int percent) {
  musicVolume = std::clamp(percent, 0, 100);
  Prefs::setInt(kMusicVolume, musicVolume);
  applyVolumes();
  changed.invoke();
}

void GameSettings::setEffectsVolume(int percent) {
  effectsVolume = std::clamp(percent, 0, 100);
  Prefs::setInt(kEffectsVolume, effectsVolume);
  applyVolumes();
  changed.invoke();
}

void GameSettings::setSwipeSensitivity(int value) {
  swipeSensitivity = std::clamp(value, minSensitivity, maxSensitivity);
  Prefs::setInt(kSwipeSensitivity, swipeSensitivity);
  applySensitivity();
  changed.invoke();
}

void GameSettings::setReducedShake(bool on) {
  reducedShake = on;
  Prefs::setInt(kReducedShake, on ? 1 : 0);
  applyShake();
  changed.invoke();
}

void GameSettings::setColourBlind(bool on) {
  colourBlind = on;
  Prefs::setInt(kColourBlind, on ? 1 : 0);
  applyPalette();
  changed.invoke();
}

void GameSettings::setFrameOverlay(bool on) {
  frameOverlay = on;
  Prefs::setInt(kFrameOverlay, on ? 1 : 0);
  changed.invoke();
}

void GameSettings::setVibration(bool on) {
  vibration = on;
  Prefs::setInt(kVibration, on ? 1 : 0);
  eng::Vibration::setEnabled(on);
  changed.invoke();
}

void GameSettings::describe(eng::TypeBuilder<GameSettings>& b) {
  b.field<&GameSettings::minSensitivity>("minSensitivity")
      .field<&GameSettings::maxSensitivity>("maxSensitivity")
      .field<&GameSettings::reducedShakeScale>("reducedShakeScale")
      .field<&GameSettings::palette>("palette")
      .op<&GameSettings::setMusicVolume>("setMusicVolume")
      .op<&GameSettings::setEffectsVolume>("setEffectsVolume")
      .op<&GameSettings::setSwipeSensitivity>("setSwipeSensitivity")
      .op<&GameSettings::setReducedShake>("setReducedShake")
      .op<&GameSettings::setColourBlind>("setColourBlind")
      .op<&GameSettings::setFrameOverlay>("setFrameOverlay")
      .op<&GameSettings::setVibration>("setVibration")
      .op<&GameSettings::reloadSaved>("reloadSaved")
      .query<&GameSettings::isFrameOverlayShown>("isFrameOverlayShown")
      .query<&GameSettings::isReducedShake>("isReducedShake")
      .query<&GameSettings::isColourBlind>("isColourBlind")
      .query<&GameSettings::isVibration>("isVibration");
}
