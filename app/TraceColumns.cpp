#include "app/TraceColumns.h"

#include <algorithm>
#include <cstdio>

#include "game_flow/GameGlobals.h"
#include "platform/core/Engine.h"
#include "presentation/CameraController.h"
#include "runner/Controller.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"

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
  trace.addColumn("pieces", [](std::string& o) {
    TrackGenerator* t = TrackGenerator::Instance();
    if (!t) return;
    std::vector<std::pair<float, std::string>> laid;
    for (eng::GameObject* g : t->getActiveTracks())
      if (Track* tr = g->getComponent<Track>()) laid.emplace_back(g->transform().position().z, tr->ID);
    std::sort(laid.begin(), laid.end());
    for (size_t i = 0; i < laid.size(); ++i) {
      if (i) o += ' ';
      o += laid[i].second;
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
  trace.addColumn("character", [](std::string& o) { o += installedCharacter(); });
}
