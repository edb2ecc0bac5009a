// One fixed step of the runner (Controller + character mover) with 300 active box
// colliders near the track and 2,000 parked (inactive) ones.
#include <benchmark/benchmark.h>

#include "base/GameGlobals.h"
#include "game_flow/GameTypes.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene_file/SceneManager.h"
#include "runner/Controller.h"

namespace {

// The ground's top face is at y = 0 (centre -0.5, half height 0.5) and it runs from z = -100 to z
// = 500. The names "Scenery", "Parked" and "States/StartRun" are looked up by path below, so a
// rename here must be matched there.
const char* kScene = R"({"scene": "B", "objects": [
  {"name": "Game", "components": [
     {"type": "GameGlobals", "highScorePanel": {"ref": "/HighScorePanel"},
      "escapeSceneState": {"ref": "/States/StartRun"}},
     {"type": "Controller", "villainGorup": {"ref": "/villians"}},
     {"type": "TouchController"}]},
  {"name": "HighScorePanel"},
  {"name": "States", "children": [
     {"name": "OnGameRunning", "components": [{"type": "GameState"}]},
     {"name": "StartRun", "components": [{"type": "GameState", "returnToState": {"ref": "/States/OnGameRunning"},
        "Events": [{"target": "/Game", "call": "ResetGame"}]}]}]},
  {"name": "Ground", "tag": "ground", "position": [0, -0.5, 200], "components": [{"type": "BoxCollider", "size": [40, 1, 600]}]},
  {"name": "Player", "components": [{"type": "CharacterMover", "height": 3.5, "radius": 0.7, "center": [0, 1.75, 0.04]}],
   "children": [{"name": "playerController", "components": [
     {"type": "CapsuleCollider", "isTrigger": true, "center": [0, 2.15, 0.04], "radius": 0.79, "height": 4.2},
     {"type": "Rigidbody", "isKinematic": true}, {"type": "ColliderTrigger"}]}]},
  {"name": "villians"},
  {"name": "Scenery"}, {"name": "Parked"}
]})";

void BM_RunnerFixedStep(benchmark::State& state) {
  eng::Log::setQuiet(true);
  eng::Prefs::close();
  // Both registrations come before the load, because the scene names its components by type
  // string.
  eng::registerEngineTypes();
  game::registerGameTypes();
  eng::Engine engine;
  eng::SceneManager scenes(engine);
  eng::EngineServices services(engine);
  std::string error;
  if (!scenes.loadSceneFromJson(eng::Json::parse(kScene), "bench", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // 300 solid boxes beside the lanes (near, but out of the runner's way) and 2,000 parked ones.
  eng::GameObject* scenery = engine.findPath("Scenery");
  for (int i = 0; i < 300; ++i) {
    eng::GameObject* o = engine.createObject("rock", scenery);
    // Even i goes left and odd i right, at z = 1.5 * i: box 0 is at (-12, 1, 0), box 1 at (12, 1,
    // 1.5) and box 299 at z = 448.5. With a size of 2 they stand on the ground and their inner
    // faces are at x = 11 and -11.
    o->transform().setPosition({(i % 2 ? 12.f : -12.f), 1.f, static_cast<float>(i) * 1.5f});
    o->addComponent<eng::BoxCollider>()->setSize({2, 2, 1});
  }
  eng::GameObject* parked = engine.findPath("Parked");
  for (int i = 0; i < 2000; ++i) {
    eng::GameObject* o = engine.createObject("copy", parked);
    o->transform().setPosition({0, 0, -5000});
    o->addComponent<eng::BoxCollider>()->setSize({2, 2, 2});
    o->setActive(false);
  }
  engine.frame(1.0 / 50);
  // Starts the run through the scene's own event: StartRun calls ResetGame on the Game object.
  engine.findPath("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  for (int i = 0; i < 30; ++i) engine.frame(1.0 / 50);  // warm up
  Controller* c = Controller::Instance();
  // Counted from here, so that building the scene and the warm-up stay out of the figure.
  size_t before = eng::heapAllocations();
  size_t steps = 0;
  for (auto _ : state) {
    engine.frame(0.02);  // exactly one fixed step per frame
    ++steps;
    // The ground ends at z = 500 and the last box stands at 448.5, so a reset past 380 keeps the
    // runner on the ground with boxes still ahead.
    if (c->player->transform().position().z > 380.f) {
      state.PauseTiming();
      c->Reset();
      state.ResumeTiming();
    }
  }
  // Pausing stops only the clock, so whatever a reset allocates is still counted in this average.
  state.counters["allocs/step"] =
      static_cast<double>(eng::heapAllocations() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_RunnerFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
