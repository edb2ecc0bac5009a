#include "app/TraceColumns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "obstacles/CriticalModeController.h"
#include "pickups/PowerupController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/Vibration.h"
#include "platform/physics/CharacterMover.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/CameraController.h"
#include "presentation/deyterolepta.h"
#include "races/GhostRunner.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "second_chance/SecondChance.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"
#include "tutorial/TutorialController.h"

namespace {
void number(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  out += buf;
}
void flag(std::string& out, bool v) { out += v ? '1' : '0'; }
// The character the runner wears: the node of its model's root that holds the magnet's "SP".
std::string installedCharacter() {
  Controller* c = Controller::Instance();
  eng::GameObject* p = c ? c->player.get() : nullptr;
  eng::GameObject* root = p ? p->findChild("playerController/Root") : nullptr;
  if (!root) return {};
  for (eng::Transform* t : root->transform().children())
    if (t->find("SP")) return t->gameObject()->name();
  return {};
}
// A saved key as it may stand in a cell, appended to `out`: whatever would end the cell, the
// item or the pair (and anything unprintable) as %XX.
void appendCellText(std::string& out, const std::string& key) {
  for (unsigned char ch : key) {
    if (ch <= ' ' || ch >= 0x7f || ch == ',' || ch == '=' || ch == '%' || ch == '"') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
}
// Space-separated list writer: a separator before every item but the first.
void item(std::string& out, bool& first, const std::string& text) {
  if (!first) out += ' ';
  out += text;
  first = false;
}
// Whether anything under `o` draws: an active, enabled image or text.
bool showsSomething(eng::GameObject& o) {
  if (!o.activeInHierarchy()) return false;
  if (auto* i = o.getComponent<eng::Image>(); i && i->enabled()) return true;
  if (auto* t = o.getComponent<eng::Text>(); t && t->enabled()) return true;
  for (eng::Transform* c : o.transform().children())
    if (showsSomething(*c->gameObject())) return true;
  return false;
}
glm::vec3 runnerPosition() {
  Controller* c = Controller::Instance();
  eng::GameObject* p = c ? c->player.get() : nullptr;
  return p ? p->transform().position() : glm::vec3(0.f);
}
}  // namespace

void addGameTraceColumns(Trace& trace, eng::Engine& engine) {
  eng::Engine* e = &engine;
  trace.addColumn("time", [e](std::string& o) { number(o, e->timeState().time); });
  trace.addColumn("frame", [e](std::string& o) { o += std::to_string(e->timeState().frameCount); });
  trace.addColumn("x", [](std::string& o) { number(o, runnerPosition().x); });
  trace.addColumn("y", [](std::string& o) { number(o, runnerPosition().y); });
  trace.addColumn("z", [](std::string& o) { number(o, runnerPosition().z); });
  trace.addColumn("speed", [](std::string& o) {
    Controller* c = Controller::Instance();
    number(o, c ? c->currentLevelSpeed : 0.0);
  });
  trace.addColumn("trackIndex", [](std::string& o) {
    Controller* c = Controller::Instance();
    o += std::to_string(c ? c->trackIndex : 0);
  });
  trace.addColumn("isJumping", [](std::string& o) {
    Controller* c = Controller::Instance();
    flag(o, c && c->isJumping);
  });
  trace.addColumn("isFalling", [](std::string& o) {
    Controller* c = Controller::Instance();
    flag(o, c && c->isFalling);
  });
  trace.addColumn("isRolling", [](std::string& o) {
    Controller* c = Controller::Instance();
    flag(o, c && c->isRolling);
  });
  trace.addColumn("isGameOver", [](std::string& o) {
    Controller* c = Controller::Instance();
    flag(o, c && c->isGameOver);
  });
  trace.addColumn("state", [](std::string& o) {
    GameGlobals* g = GameGlobals::Instance();
    o += g ? g->currentGameState : std::string();
  });
  // The columns keep their lists from row to row: a steady frame allocates nothing, traced or not.
  trace.addColumn("pieces", [tracks = std::vector<eng::GameObject*>(),
                             laid = std::vector<std::pair<float, const std::string*>>()](
                                std::string& o) mutable {
    TrackGenerator* t = TrackGenerator::Instance();
    if (!t) return;
    t->getActiveTracks(tracks);
    laid.clear();
    for (eng::GameObject* g : tracks)
      if (Track* tr = g->getComponent<Track>())
        laid.emplace_back(g->transform().position().z, &tr->ID);
    std::sort(laid.begin(), laid.end(), [](const auto& a, const auto& b) {
      return a.first < b.first || (a.first == b.first && *a.second < *b.second);
    });
    for (size_t i = 0; i < laid.size(); ++i) {
      if (i) o += ' ';
      o += *laid[i].second;
    }
  });
  trace.addColumn("stumbles", [](std::string& o) {
    Controller* c = Controller::Instance();
    o += std::to_string(c ? c->stumbleCount : 0);
  });
  trace.addColumn("gameOvers", [](std::string& o) {
    Controller* c = Controller::Instance();
    o += std::to_string(c ? c->gameOverCount : 0);
  });
  trace.addColumn("cameraY", [e](std::string& o) {
    eng::GameObject* cam = e->find("Main Camera");
    number(o, cam ? cam->transform().position().y : 0.0);
  });
  // Music sources playing this frame, in bank order.
  trace.addColumn("music", [](std::string& o) {
    AudioController* a = AudioController::Instance();
    if (!a) return;
    bool first = true;
    for (AudioItem& m : a->musics)
      if (eng::AudioSource* s = m.audioSource.get(); s && s->isPlaying())
        item(o, first, s->clipName());
  });
  // Sounds of the bank started this frame, in bank order.
  trace.addColumn("sounds", [e](std::string& o) {
    AudioController* a = AudioController::Instance();
    if (!a) return;
    bool first = true;
    const int frame = e->timeState().frameCount;
    for (std::vector<AudioItem>* list : a->lists())
      for (AudioItem& m : *list)
        if (eng::AudioSource* s = m.audioSource.get(); s && s->startedFrame() == frame)
          item(o, first, s->clipName());
  });
  // Interface panels on screen: the children of each top-level canvas that draw something.
  trace.addColumn("panels", [e, canvases = std::vector<eng::Canvas*>()](std::string& o) mutable {
    canvases.clear();
    eng::Canvas::topLevel(e, canvases);
    bool first = true;
    for (eng::Canvas* c : canvases)
      for (eng::Transform* t : c->transform().children())
        if (showsSomething(*t->gameObject())) item(o, first, t->gameObject()->name());
  });
  trace.addColumn("score", [](std::string& o) {
    Achievements* a = Achievements::Instance();
    o += std::to_string(a ? a->currentScore : 0);
  });
  trace.addColumn("coins", [](std::string& o) {
    Achievements* a = Achievements::Instance();
    o += std::to_string(a ? a->currentCoins : 0);
  });
  // The coin balance as the score keeper holds it (saved "totalCoins" once a run is saved).
  trace.addColumn("totalCoins", [](std::string& o) {
    Achievements* a = Achievements::Instance();
    o += std::to_string(a ? a->totalCoins : eng::Prefs::getInt("totalCoins", 0));
  });
  trace.addColumn("character", [](std::string& o) { o += installedCharacter(); });
  // The power-ups running now (the records set active), in record order.
  trace.addColumn("powerups", [](std::string& o) {
    PowerupController* p = PowerupController::Instance();
    if (!p) return;
    bool first = true;
    for (const PowerUp& r : p->powerUps)
      if (r.active)
        for (const auto& [type, name] : eng::EnumNames<PowerUpType>::list())
          if (type == r.powerUpType) item(o, first, name);
  });
  // The saved values as the frame's save left them in the file ("key=value", in key order),
  // or "(not saved)" while a failed save waits to be tried again.
  trace.addColumn("saved", [](std::string& o) {
    if (eng::Prefs::pending()) {
      o += "(not saved)";
      return;
    }
    bool first = true;
    for (const auto& [key, value] : eng::Prefs::values()) {
      if (!first) o += ' ';
      first = false;
      appendCellText(o, key);
      o += '=';
      o += std::to_string(value);
    }
  });
  // The sky bonus's countdown as it stands on the screen ("10" to "0"), empty when not shown.
  trace.addColumn("skyCount", [](std::string& o) {
    deyterolepta* d = deyterolepta::Instance();
    if (!d || !d->gameObject()->activeInHierarchy()) return;
    if (auto* t = d->gameObject()->getComponent<eng::Text>()) o += t->text;
  });
  // The 3-2-1 before the runner sets off after the sky bonus, as it stands on the screen, with
  // its scale when that is not the rest size ("2@1.70"); empty when not shown.
  trace.addColumn("startCount", [](std::string& o) {
    Controller* c = Controller::Instance();
    eng::GameObject* label = c ? c->tex.get() : nullptr;
    eng::Text* t = label ? label->getComponent<eng::Text>() : nullptr;
    if (!t || !label->activeInHierarchy() || t->text.empty()) return;
    o += t->text;
    const float scale = label->transform().localScale().x;
    if (std::abs(scale - 1.f) > 1e-3f) {
      o += "@";
      number(o, scale);
    }
  });
  // The height of the runner's mover: 3.5 standing, 1.4 rolling.
  trace.addColumn("moverHeight", [](std::string& o) {
    Controller* c = Controller::Instance();
    eng::CharacterMover* m = c ? c->characterController.get() : nullptr;
    number(o, m ? m->height() : 0.0);
  });
  // The villains' chase: Idle, onEnter (chasing) or onExit (falling back).
  trace.addColumn("chase", [](std::string& o) {
    CriticalModeController* c = CriticalModeController::Instance();
    if (!c) return;
    for (const auto& [state, name] : eng::EnumNames<CriticalModeState>::list())
      if (state == c->currentState) o += name;
  });
  // The ghost's z as the game's logic has it (empty while no ghost runs): frame for frame the z
  // of the run it replays.
  trace.addColumn("ghostZ", [](std::string& o) {
    const GhostRunner* g = GhostRunner::Instance();
    if (const std::optional<float> z = g ? g->z() : std::nullopt) number(o, *z);
  });
}

void addDrawnTraceColumn(Trace& trace) {
  // The runner's z as the frame draws it (between its last two physics steps, at the frame's
  // time); z is where the game has it.
  trace.addColumn("drawnZ", [](std::string& o) {
    Controller* c = Controller::Instance();
    eng::GameObject* p = c ? c->player.get() : nullptr;
    number(o, p ? p->transform().drawnPosition().z : 0.0);
  });
}

void addInputTraceColumns(Trace& trace) {
  // Each step of a gameplay touch this frame, of any finger, in order: D down, M move, U up
  // ("D", "MMU"); with trackIndex and the flags it times a swipe from its touch to its move.
  trace.addColumn("touch", [](std::string& o) {
    for (const eng::TouchSample& s : eng::Input::touchSamples()) {
      o += s.phase == eng::TouchSample::Phase::Down   ? 'D'
           : s.phase == eng::TouchSample::Phase::Move ? 'M'
                                                      : 'U';
    }
  });
  trace.addColumn("vibrations",
                  [](std::string& o) { o += std::to_string(eng::Vibration::pulses()); });
}

void addMessageTraceColumn(Trace& trace) {
  // The tutorial board's text while it is on screen; a comma would split the cell, so it reads ';'.
  trace.addColumn("message", [](std::string& o) {
    TutorialController* t = TutorialController::Instance();
    if (!t) return;
    for (char ch : t->shownMessage()) o += ch == ',' ? ';' : ch;
  });
}

void addSecondChanceTraceColumn(Trace& trace) {
  trace.addColumn("continuePrice", [](std::string& o) {
    const SecondChance* s = SecondChance::Instance();
    if (s && s->isOffering()) o += std::to_string(s->price());
  });
}
