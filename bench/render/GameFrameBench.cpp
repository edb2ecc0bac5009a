// What a frame of play costs in a window: the real game (content/scenes, autostarted run, fixed
// seed) stepped and drawn at 540 x 960, each frame swapped to the display. The time is the
// process's CPU over all its threads per frame (a software GL driver draws on many), so it is
// the figure a player's machine pays, not the wall clock. Needs a display (Xvfb will do); the
// X server's own cost of showing the frames is outside the process: bench/render/window_costs.sh
// measures both.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game_flow/GameOptions.h"
#include "game_flow/GameTypes.h"
#include "platform/app/AppWindow.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/render/SceneRenderSystem.h"
#include "platform/scene_file/SceneManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120;  // the loading scene, the run's start, the shaders compiled

struct Game {
  std::unique_ptr<eng::AppWindow> window;
  eng::Engine engine;
  eng::SceneManager scenes{engine};
  eng::EngineServices services{engine};
  std::unique_ptr<eng::SceneRenderSystem> renderer;
  std::string error;

  bool start() {
    eng::Log::setQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / "stampede-game-frame-bench";
    std::filesystem::remove_all(data);
    eng::Prefs::open(data);
    eng::Random::seed(3);
    eng::registerEngineTypes();
    game::registerGameTypes();
    GameOptions::get().autoStart = true;
    window = eng::AppWindow::create({}, &error);
    if (!window) return false;
    renderer = eng::SceneRenderSystem::create(engine, &error);
    if (!renderer) return false;
    renderer->setUiSystem(&services.ui());
    renderer->setViewport(window->drawableWidth(), window->drawableHeight());
    services.input().setScreenSize(window->width(), window->height());
    if (!scenes.loadScene("Loading", &error)) return false;
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    return !scenes.failed();
  }
  void frame() {
    window->pollEvents();
    engine.frame(kFrame);
    window->swap();
  }
};

void BM_GameFrameInWindow(benchmark::State& state) {
  Game game;
  if (!game.start()) {
    state.SkipWithError(("cannot start the game in a window: " + game.error).c_str());
    return;
  }
  const size_t before = eng::heapAllocations();
  for (auto _ : state) game.frame();
  // The game's heap allocations (operator new: the game, and the C++ parts of the GL driver).
  state.counters["allocations"] = benchmark::Counter(
      static_cast<double>(eng::heapAllocations() - before), benchmark::Counter::kAvgIterations);
  const eng::RenderStats& s = game.renderer->stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["instances"] = s.instances;
}
// Ten seconds of play, the same frames every time.
BENCHMARK(BM_GameFrameInWindow)
    ->Iterations(600)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
