// What the tutorial and the adverts cost: a frame of the real main scene in the first seconds of
// a run, with the tutorial due (its piece, zones, board and hand) against a run without it; and
// putting a house advert on screen (its page's model copied from the templates) and taking it
// off again, against a frame alone.
#include <benchmark/benchmark.h>

#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "game_flow/GameTypes.h"
#include "platform/ads/HouseAdvertProvider.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene_file/SceneManager.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kRunFrames = 300;  // the first five seconds of a run

struct Game {
  eng::Engine engine;
  eng::SceneManager scenes{engine};
  eng::EngineServices services{engine};
  std::string error;
  bool ok = false;
  explicit Game(int tutorial) {
    eng::Log::setQuiet(true);
    eng::Prefs::close();
    eng::registerEngineTypes();
    game::registerGameTypes();
    eng::Prefs::setInt("firstStart", 1);
    eng::Prefs::setInt("tutorial", tutorial);
    ok = scenes.loadScene("Main", &error);
    for (int i = 0; ok && i < 5; ++i) engine.frame(kFrame);
  }
  void startRun() {
    engine.findPath("States/StartRun")->getComponent<GameState>()->ExecuteAll();
    engine.frame(kFrame);
  }
};

void BM_RunFrame(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)));
  if (!g.ok) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  int frames = kRunFrames;
  size_t allocs = 0;
  for (auto _ : state) {
    if (frames == kRunFrames) {
      state.PauseTiming();
      g.startRun();
      frames = 0;
      state.ResumeTiming();
    }
    const size_t before = eng::heapAllocations();
    g.engine.frame(kFrame);
    allocs += eng::heapAllocations() - before;
    ++frames;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
// 0: the tutorial is due; 1: done.
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Empty {
  eng::Engine engine;
  eng::SceneManager scenes{engine};
  eng::EngineServices services{engine};
  std::string error;
  bool ok = false;
  Empty() {
    eng::Log::setQuiet(true);
    eng::Prefs::close();
    eng::registerEngineTypes();
    game::registerGameTypes();
    ok = scenes.loadSceneFromJson(eng::Json::parse(R"({"objects": [{"name": "Ground"}]})"), "bench",
                                  &error);
    engine.frame(kFrame);
  }
};

void BM_HouseAdvertOnAndOff(benchmark::State& state) {
  Empty w;
  if (!w.ok) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  eng::HouseAdvertProvider::Settings sure;
  sure.failChance = 0.f;
  sure.loadSeconds = 0.f;
  sure.loadJitter = 0.f;
  eng::HouseAdvertProvider p(1, sure);
  for (auto _ : state) {
    p.show(p.load(eng::AdvertRequest::Builder().Build()));
    w.engine.frame(kFrame);  // on screen
    p.closeShown();
    w.engine.frame(kFrame);  // gone at the end of this frame
  }
}
BENCHMARK(BM_HouseAdvertOnAndOff)->Unit(benchmark::kMicrosecond);

void BM_TwoEmptyFrames(benchmark::State& state) {
  Empty w;
  for (auto _ : state) {
    w.engine.frame(kFrame);
    w.engine.frame(kFrame);
  }
}
BENCHMARK(BM_TwoEmptyFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
