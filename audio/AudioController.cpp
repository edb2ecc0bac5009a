/*
 * Gathers the audio sources of the holder objects into lists of AudioItem, then starts, stops,
 * pauses and fades them by clip name. awake has to run first: it fills the lists and keeps each
 * source's volume, to which later plays return. A request by name goes through findOrReport, so an
 * unknown name is logged and otherwise ignored. Fades and delayed starts run as routines across
 * frames, while fixedUpdate watches the runner and drives the footsteps loop. The saved setting is
 * checked where a sound starts, so stopping and pausing still work while sound is off.
 */
#include "audio/AudioController.h"

#include "base/GameGlobals.h"
#include "base/GameStateNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "runner/Controller.h"

namespace {
constexpr const char* kFootSteps = "PlayerFootSteps";
}  // namespace

void AudioController::awake() {
  instance = this;
  collect(ambientsRoot, ambients);
  collect(musicsRoot, musics);
  collect(shortsRoot, shorts);
  collect(playerEffectsRoot, playerEffects);
  collect(villainEffectsRoot, villainEffects);
  collect(powerupsRoot, powerups);
  collect(UiEffetcsRoot, UiEffetcs);
  // Looked up only once the lists are full: the pointer leads into one of their vectors, and a
  // later push_back could move the items.
  footSteps = getAudoClip(kFootSteps);
}

// Clears the shared handle only if it still refers to this object, so a controller that has since
// taken over stays registered.
void AudioController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void AudioController::collect(const eng::Ref<eng::GameObject>& holder,
                              std::vector<AudioItem>& list) {
  eng::GameObject* h = holder.get();
  if (!h) return;  // a missing holder leaves its list empty
  std::vector<eng::AudioSource*> sources;
  h->getComponents(sources);
  // The volume is captured here, before any fade changes it, and becomes the level that plays and
  // fades work from.
  for (eng::AudioSource* s : sources) list.push_back(AudioItem{s, s->volume, 0.f});
}

// With nothing saved yet the default of 1 counts as on.
bool AudioController::soundOn() { return eng::Prefs::getInt("audio", 1) != 0; }

// Searches to the end instead of returning at the first match: a name present in both musics and
// powerups gives the powerups item, as that list comes later. Items whose source is gone or has no
// clip are passed over, so a returned item has a live source at that moment.
AudioItem* AudioController::getAudoClip(const std::string& name) {
  AudioItem* found = nullptr;
  for (std::vector<AudioItem>* list : lists()) {
    for (AudioItem& item : *list) {
      eng::AudioSource* s = item.audioSource.get();
      if (s && s->clip && s->clip->name == name) found = &item;  // a later duplicate wins
    }
  }
  return found;
}

AudioItem* AudioController::findOrReport(const std::string& name) {
  AudioItem* item = getAudoClip(name);
  if (!item) eng::Log::info("Audio clip not found:" + name);
  return item;
}

void AudioController::playSound(const std::string& name, bool fade) {
  if (!soundOn()) return;
  AudioItem* item = findOrReport(name);
  if (!item) return;
  eng::AudioSource* s = item->audioSource.get();
  // A finished fade-out leaves the source at volume 0, so without this the next play would be
  // silent. It comes before startFade, which sets its own volumes.
  s->setVolume(item->defaultVolume);
  if (fade) startFade(item, Fade::In);
  s->play();
}

void AudioController::playSoundPitched(const std::string& name, float pitch) {
  if (!soundOn()) return;
  AudioItem* item = findOrReport(name);
  if (!item) return;
  eng::AudioSource* s = item->audioSource.get();
  s->setVolume(item->defaultVolume);
  s->setPitch(pitch);
  s->play();
}

void AudioController::stopSound(const std::string& name, bool fade) {
  AudioItem* item = findOrReport(name);
  if (!item) return;
  eng::AudioSource* s = item->audioSource.get();
  // Read before the stop or fade begins, so with a fade this is the position at the request, not
  // where the sound fell silent.
  item->lastPos = s->time();
  if (fade)
    startFade(item, Fade::Out);
  else
    s->stop();
}

void AudioController::pauseSound(const std::string& name) {
  AudioItem* item = findOrReport(name);
  if (!item) return;
  eng::AudioSource* s = item->audioSource.get();
  item->lastPos = s->time();
  s->pause();
}

void AudioController::playSoundDelayed(const std::string& name, bool fade, float delay) {
  startRoutine(delayedPlay(name, fade, delay));
}

// The name is taken by value because the routine outlives the call that started it, and a
// reference could dangle by the time the wait ends.
eng::Routine AudioController::delayedPlay(std::string name, bool fade, float delay) {
  co_await eng::WaitForSeconds{delay};
  playSound(name, fade);  // reads the setting now: switching sound off meanwhile silences it
}

void AudioController::playRandomOuch() {
  // The upper bound is left out, so the clip is PlayerOuch1, PlayerOuch2 or PlayerOuch3.
  playSound("PlayerOuch" + std::to_string(eng::Random::range(1, 4)), false);
}

void AudioController::startFade(AudioItem* item, Fade kind) {
  // An inactive controller runs no jobs; its fades then jump to their end.
  if (!gameObject()->activeInHierarchy()) {
    eng::AudioSource* s = item->audioSource.get();
    s->setVolume(kind == Fade::In ? item->defaultVolume : 0.f);
    if (kind == Fade::Out) s->stop();
    return;
  }
  startRoutine(fadeJob(item, fadeTime, kind));
}

eng::Routine AudioController::fadeJob(AudioItem* item, float duration, Fade kind) {
  // The bank never changes after creation, so the item outlives the job; its source may not.
  auto setVolume = [item](float v) {
    if (eng::AudioSource* s = item->audioSource.get()) s->setVolume(v);
  };
  const float full = item->defaultVolume;
  float t = 0.f;
  setVolume(kind == Fade::In ? 0.f : full);
  // Frame by frame, each adding the time it stepped: a wait of this frame's length would
  // skip the next frame when that one comes sooner, and stretch the fade.
  while (duration > 0.f && t <= duration) {
    t += eng::Time::deltaTime();
    // With full 0.8, duration 0.5 and t at 0.1, ramp is 0.16: a fade-in is then at 0.16 and a
    // fade-out at 0.64.
    float ramp = t * full / duration;
    setVolume(kind == Fade::In ? ramp : full - ramp);
    co_await eng::NextFrame{};
  }
  // The last step rarely lands exactly on the duration, so the end volume is written outright. A
  // duration of 0 skips the loop and comes straight here.
  if (kind == Fade::In) {
    setVolume(full);
  } else {
    setVolume(0.f);
    if (eng::AudioSource* s = item->audioSource.get()) s->stop();
  }
}

void AudioController::fixedUpdate() { updateFootSteps(); }

// Acts on changes only: footStepsTrig remembers the last seen state, so the loop is started once
// when the runner becomes enabled and stopped once when it no longer is.
void AudioController::updateFootSteps() {
  Controller* runner = Controller::Instance();
  bool running = runner && runner->enabled();
  // The flag follows the runner even while sound is off, so the loop is not restarted by
  // switching sound back on mid-run.
  if (!footStepsTrig && running) {
    footStepsTrig = true;
    playSound(kFootSteps, false);
  }
  if (footStepsTrig && !running) {
    footStepsTrig = false;
    stopSound(kFootSteps, false);
  }
  if (footSteps) {
    // A jump only silences the loop, which keeps playing and is heard again on landing without a
    // restart.
    if (eng::AudioSource* s = footSteps->audioSource.get())
      s->setVolume(runner && runner->isJumping ? 0.f : footSteps->defaultVolume);
  }
}

void AudioController::handlePause(bool paused) {
  if (paused) {
    stopSound("MusicGameLoop", false);
    stopSound("MusicStumple", false);
    stopSound("VillainStumple", false);
    stopSound("MusicKungfu", false);
    playSound("MusicPause", false);
  } else {
    // Resuming brings back the game loop alone; the stumble and kungfu sounds stopped by the pause
    // are not restarted.
    stopSound("MusicPause", false);
    returnToMainTheme();
  }
}

void AudioController::returnToMainTheme() { playSound("MusicGameLoop", true); }

// Unmuting goes through playSound, so the saved setting must already be on when this is called
// with false. In states other than the two named here music is null and only the ambience changes.
void AudioController::muteGame(bool muted) {
  GameGlobals* globals = GameGlobals::Instance();
  const std::string state = globals ? globals->currentGameState : std::string();
  const char* music = state == game_states::kOpeningScene ? "MusicStart"
                      : state == game_states::kPaused     ? "MusicPause"
                                                          : nullptr;
  if (muted) {
    stopSound("AmbianceJungle", true);
    if (music) stopSound(music, true);
  } else {
    playSound("AmbianceJungle", true);
    if (music) playSound(music, true);
  }
}

// Works on the sources directly, so unlike stopSound it records no lastPos.
void AudioController::stopAllSounds() {
  for (std::vector<AudioItem>* list : lists()) {
    for (AudioItem& item : *list)
      if (eng::AudioSource* s = item.audioSource.get()) s->stop();
  }
}

// The names playSound and stopSound lead to the Named forms, so calls made through them do not
// fade.
void AudioController::describe(eng::TypeBuilder<AudioController>& b) {
  b.field<&AudioController::ambientsRoot>("ambientsRoot")
      .field<&AudioController::musicsRoot>("musicsRoot")
      .field<&AudioController::shortsRoot>("shortsRoot")
      .field<&AudioController::playerEffectsRoot>("playerEffectsRoot")
      .field<&AudioController::villainEffectsRoot>("villainEffectsRoot")
      .field<&AudioController::powerupsRoot>("powerupsRoot")
      .field<&AudioController::UiEffetcsRoot>("UiEffetcsRoot")
      .field<&AudioController::fadeTime>("fadeTime")
      .op<&AudioController::playSoundNamed>("playSound")
      .op<&AudioController::stopSoundNamed>("stopSound")
      .op<&AudioController::pauseSound>("pauseSound")
      .op<&AudioController::playRandomOuch>("playRandomOuch")
      .op<&AudioController::muteGame>("muteGame")
      .op<&AudioController::handlePause>("handlePause")
      .op<&AudioController::returnToMainTheme>("returnToMainTheme")
      .op<&AudioController::stopAllSounds>("stopAllSounds");
}
