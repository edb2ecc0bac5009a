// What the extras cost on the real main scene: the counting a physics step of play does for
// the missions (the run's counters over the pools' enemies and barriers, then the goals), and
// a change of the music level (every sound source of the scene gets its mix gain), each with
// the heap allocations it makes.
#include <benchmark/benchmark.h>

#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "game_flow/GameTypes.h"
#include "missions/Missions.h"
#include "missions/RunStats.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene_file/SceneManager.h"
#include "settings/GameSettings.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Game {
  eng::Engine engine;
  eng::SceneManager scenes{engine};
  eng::EngineServices services{engine};
  std::string error;
  bool ok = false;
  Game() {
    eng::Log::setQuiet(true);
    eng::Prefs::close();
    eng::registerEngineTypes();
    game::registerGameTypes();
    eng::Prefs::setInt("firstStart", 1);
    eng::Prefs::setInt("tutorial", 1);
    ok = scenes.loadScene("Main", &error);
    for (int i = 0; ok && i < 5; ++i) engine.frame(kFrame);
    if (eng::GameObject* s = engine.findPath("States/StartRun"))
      s->getComponent<GameState>()->ExecuteAll();
    for (int i = 0; ok && i < 120; ++i) engine.frame(kFrame);  // two seconds into the run
  }
};

void BM_MissionCountingPerStep(benchmark::State& state) {
  Game g;
  if (!g.ok) return state.SkipWithError(g.error.c_str());
  RunStats* stats = RunStats::Instance();
  Missions* missions = Missions::Instance();
  const size_t before = eng::heapAllocations();
  for (auto _ : state) {
    stats->sample();
    missions->track();
  }
  state.counters["allocations_per_step"] =
      benchmark::Counter(static_cast<double>(eng::heapAllocations() - before) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MissionCountingPerStep);

void BM_MusicLevelChange(benchmark::State& state) {
  Game g;
  if (!g.ok) return state.SkipWithError(g.error.c_str());
  GameSettings* settings = GameSettings::Instance();
  int level = 0;
  const size_t before = eng::heapAllocations();
  for (auto _ : state) settings->setMusicVolume(level++ % 101);
  state.counters["allocations_per_change"] =
      benchmark::Counter(static_cast<double>(eng::heapAllocations() - before) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MusicLevelChange);

}  // namespace

BENCHMARK_MAIN();
