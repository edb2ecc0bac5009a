// A frame of play on the real main scene, headless as the game runs under --headless: the runner
// runs on, and each time a run ends another is started, so the figures are those of running
// frames, not of the idle game-over panel. Reports the cost of a frame, the game time played per
// second of processor time, and heap allocations per running frame (the frames of a run start,
// which dress the runner, counted apart); and what showing an effect costs and allocates.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>

#include "base/EffetcType.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "game_flow/GameTypes.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/scene_file/SceneManager.h"
#include "runner/Controller.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Game {
  Game() {
    eng::Log::setQuiet(true);
    const auto dir = std::filesystem::temp_directory_path() / "stampede-play-bench";
    std::filesystem::remove_all(dir);
    eng::Prefs::open(dir);
    eng::Prefs::setInt("firstStart", 1);
    eng::Prefs::setInt("tutorial", 1);
    eng::Random::seed(3);
    eng::registerEngineTypes();
    game::registerGameTypes();
    ok = scenes.loadScene("Main", &error);
    engine.frame(kFrame);
  }
  bool running() {
    GameGlobals* g = GameGlobals::Instance();
    return g && g->currentGameState == "OnGameRunning";
  }
  void startRun() {
    if (eng::GameObject* s = engine.findPath("States/StartRun"))
      s->getComponent<GameState>()->ExecuteAll();
  }
  eng::Engine engine;
  eng::SceneManager scenes{engine};
  eng::EngineServices services{engine};
  std::string error;
  bool ok = false;
};

void BM_RunningFrame(benchmark::State& state) {
  Game g;
  if (!g.ok) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  g.startRun();
  g.engine.frame(kFrame);
  size_t runningFrames = 0, runningAllocations = 0, runs = 1;
  for (auto _ : state) {
    if (!g.running()) {
      state.PauseTiming();
      g.startRun();  // a new run: its dressing is not steady play
      g.engine.frame(kFrame);
      ++runs;
      state.ResumeTiming();
      continue;
    }
    const size_t before = eng::heapAllocations();
    g.engine.frame(kFrame);
    if (g.running()) {
      runningAllocations += eng::heapAllocations() - before;
      ++runningFrames;
    }
  }
  state.counters["game_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
  state.counters["allocs_per_frame"] =
      runningFrames ? static_cast<double>(runningAllocations) / static_cast<double>(runningFrames)
                    : 0.0;
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
// Showing an effect during play (a coin sparkle, stumble stars, a landing puff, a power-up
// flash, a quick score in turn), each played out before the next: the cost of the showing and
// the heap allocations it makes once every kept copy has been shown once (a copy's first
// showing sizes its lists of what it fades).
void BM_EffectShown(benchmark::State& state) {
  Game g;
  Controller* c = g.ok ? Controller::Instance() : nullptr;
  if (!c) {
    state.SkipWithError(g.ok ? "no runner in the main scene" : g.error.c_str());
    return;
  }
  g.startRun();
  g.engine.frame(kFrame);
  const EffetcType kinds[] = {EffetcType::PointPickup, EffetcType::StumplePuff,
                              EffetcType::LandingPuff, EffetcType::PowerupPickUp,
                              EffetcType::QuicScore};
  constexpr size_t kWarmUp = 50;
  size_t shown = 0, allocations = 0, firstAllocations = 0;
  for (auto _ : state) {
    const size_t before = eng::heapAllocations();
    c->doAnEffect(kinds[shown % std::size(kinds)]);
    (shown < kWarmUp ? firstAllocations : allocations) += eng::heapAllocations() - before;
    ++shown;
    state.PauseTiming();
    for (int i = 0; i < 60; ++i) g.engine.frame(kFrame);  // played out and put away
    if (!g.running()) g.startRun();
    state.ResumeTiming();
  }
  state.counters["allocs_per_effect"] =
      shown > kWarmUp ? static_cast<double>(allocations) / static_cast<double>(shown - kWarmUp)
                      : 0.0;
  state.counters["allocs_first_50"] = static_cast<double>(firstAllocations);
}
BENCHMARK(BM_EffectShown)->Unit(benchmark::kMicrosecond)->Iterations(250);
// The same frames in a fixed number, for instruction counts under callgrind, which do not
// depend on what else the machine is doing.
BENCHMARK(BM_RunningFrame)
    ->Name("BM_RunningFrame_fixed")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
