// The track generator on the real content: making every pool from the main scene's template
// lists, and one generation pass that lays and populates a piece. The scene holds only the
// generator (exactly as the main scene sets it), the runner and the two roots, and a switched
// off runner controller, whose jump the coin arcs are shaped after.
#include <benchmark/benchmark.h>

#include <fstream>

#include "game_flow/GameTypes.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneManager.h"
#include "runner/Controller.h"
#include "track/TrackGenerator.h"

namespace {

// The main scene's TrackGenerator component, or null when the scene has none.
eng::Json mainGenerator() {
  std::ifstream in(eng::ContentPaths::scene("Main"));
  eng::Json scene = eng::Json::parse(in, nullptr, false);
  if (scene.is_discarded()) return nullptr;
  std::vector<const eng::Json*> open;
  for (const eng::Json& o : scene["objects"]) open.push_back(&o);
  while (!open.empty()) {
    const eng::Json* o = open.back();
    open.pop_back();
    if (o->contains("components"))
      for (const eng::Json& c : (*o)["components"])
        if (c.value("type", "") == "TrackGenerator") return c;
    if (o->contains("children"))
      for (const eng::Json& ch : (*o)["children"]) open.push_back(&ch);
  }
  return nullptr;
}

eng::Json benchScene(const eng::Json& generator) {
  eng::Json j = eng::Json::parse(R"({"scene": "TrackBench", "objects": [
    {"name": "Game"}, {"name": "Player"}, {"name": "Runner", "components": [{"type": "Controller"}]},
    {"name": "TracksRoot"}, {"name": "TrackObjectsRoot"}]})");
  j["objects"][0]["components"] = eng::Json::array({generator});
  return j;
}

struct Setup {
  Setup() {
    eng::Log::setQuiet(true);
    eng::Prefs::close();  // nothing saved: the tutorial is due, as on a first start
    eng::registerEngineTypes();
    game::registerGameTypes();
  }
  eng::Engine engine;
  eng::SceneManager scenes{engine};
  eng::Json generator = mainGenerator();
  std::string error;
  bool withFormations = true;
  // Leaves the coin formations (lines, arcs, moving lines) out of the catalogue, so that their
  // share of a pass shows; their placeholders then stay empty.
  void dropFormations() {
    withFormations = false;
    eng::Json kept = eng::Json::array();
    for (const eng::Json& t : generator["trackObjects"]) {
      const std::string name = t.value("template", "");
      if (name.rfind("objects/coin_", 0) != 0) kept.push_back(t);
    }
    generator["trackObjects"] = kept;
  }
  bool load() {
    if (generator.is_null()) {
      error = "content/scenes/Main.scene.json has no TrackGenerator";
      return false;
    }
    if (!scenes.loadSceneFromJson(benchScene(generator), "bench", &error)) return false;
    if (Controller* c = Controller::Instance()) c->setEnabled(false);
    return true;
  }
  // Runs the track 3,000 units on while watching the log: a figure is only worth reporting
  // for a run that complains about nothing.
  bool runsClean() {
    eng::LogCapture capture;
    TrackGenerator& g = *TrackGenerator::Instance();
    eng::GameObject* player = engine.findPath("Player");
    const double step = engine.timeState().fixedDeltaTime;
    while (player->transform().position().z < 3000.f) {
      player->transform().setPosition({0, 0, g.trackCurrentZ - g.trackRenderDistance + 0.01f});
      engine.frame(step);
    }
    for (const eng::LogLine& l : capture.lines())
      if (l.level != eng::LogLevel::Info ||
          (withFormations && l.text.find("not found") != std::string::npos)) {
        error = "the track run logs: " + l.text;
        return false;
      }
    g.Reset();
    player->transform().setPosition({0, 0, 0});
    engine.frame(step);
    return true;
  }
};

size_t copiesMade(const TrackGenerator& g) {
  return g.startTrackPool.size() + g.trackPool.size() + g.trackObjectPool.size() +
         (g.tutorialTrackInstance ? 1 : 0);
}

// Creation of every pool: the template files are read once beforehand, so this is the
// copying itself (pieces, placeable objects) and the first Reset.
void BM_TrackPoolCreation(benchmark::State& state) {
  Setup s;
  if (!s.load()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  s.engine.clearScene();
  s.engine.frame(0.0);
  size_t copies = 0, objects = 0, allocations = 0;
  for (auto _ : state) {
    const size_t objectsBefore = s.engine.objectCount();
    const size_t allocationsBefore = eng::heapAllocations();
    if (!s.load()) {
      state.SkipWithError(s.error.c_str());
      return;
    }
    allocations = eng::heapAllocations() - allocationsBefore;
    objects = s.engine.objectCount() - objectsBefore;
    copies = copiesMade(*TrackGenerator::Instance());
    state.PauseTiming();
    s.engine.clearScene();
    s.engine.frame(0.0);
    state.ResumeTiming();
  }
  state.counters["copies"] = static_cast<double>(copies);
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TrackPoolCreation)->Unit(benchmark::kMillisecond)->Iterations(10);

// One fixed step in which the generator lays one piece ahead (after recycling what is behind)
// and populates it. The runner is put just far enough on for the horizon to pass the track end.
void BM_TrackGenerationPass(benchmark::State& state) {
  Setup s;
  if (state.range(1) == 0) s.dropFormations();
  if (!s.load()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  TrackGenerator& g = *TrackGenerator::Instance();
  eng::GameObject* player = s.engine.findPath("Player");
  const double step = s.engine.timeState().fixedDeltaTime;
  for (int i = 0; i < 3; ++i) s.engine.frame(step);  // start, first passes
  if (!s.runsClean()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // Warm-up runs of 30,000 units: pooled formations keep the room their coins took (coin
  // lists, children), so allocations fade as every copy has been used at least once.
  for (int64_t run = 0; run < state.range(0); ++run) {
    while (player->transform().position().z < 30000.f) {
      player->transform().setPosition({0, 0, g.trackCurrentZ - g.trackRenderDistance + 0.01f});
      s.engine.frame(step);
    }
    g.Reset();
    player->transform().setPosition({0, 0, 0});
    s.engine.frame(step);
  }

  size_t passes = 0, laid = 0, fallbacks = 0;
  size_t allocations = 0;
  for (auto _ : state) {
    const float end = g.trackCurrentZ;
    const size_t fallbacksBefore = g.fallbackCopies();
    player->transform().setPosition({0, 0, end - g.trackRenderDistance + 0.01f});
    const size_t before = eng::heapAllocations();
    s.engine.frame(step);  // exactly one fixed step
    allocations += eng::heapAllocations() - before;
    ++passes;
    laid += g.trackCurrentZ > end;
    if (g.fallbackCopies() > fallbacksBefore) ++fallbacks;
    if (end > 50000.f) {
      state.PauseTiming();
      g.Reset();
      player->transform().setPosition({0, 0, 0});
      s.engine.frame(step);
      state.ResumeTiming();
    }
  }
  state.counters["laid/pass"] = static_cast<double>(laid) / static_cast<double>(passes);
  state.counters["allocs/pass"] = static_cast<double>(allocations) / static_cast<double>(passes);
  state.counters["fallbacks"] = static_cast<double>(fallbacks);
}
BENCHMARK(BM_TrackGenerationPass)
    ->ArgNames({"warmupRuns", "formations"})
    ->Args({0, 1})
    ->Args({20, 1})
    ->Args({0, 0})
    ->Args({20, 0})
    ->Unit(benchmark::kMicrosecond);

// The same fixed step when nothing is due: the runner stays, no piece is laid.
void BM_TrackIdleStep(benchmark::State& state) {
  Setup s;
  if (!s.load()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const double step = s.engine.timeState().fixedDeltaTime;
  for (int i = 0; i < 3; ++i) s.engine.frame(step);
  const size_t before = eng::heapAllocations();
  size_t frames = 0;
  for (auto _ : state) {
    s.engine.frame(step);
    ++frames;
  }
  state.counters["allocs/step"] =
      static_cast<double>(eng::heapAllocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_TrackIdleStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
