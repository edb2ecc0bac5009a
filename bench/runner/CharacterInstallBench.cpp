// Dressing the runner at the start of a run: Controller::Reset copies the shop's selected
// character (the shop's model, then the runner's copy of it) and the old model goes at the end of
// the frame. Measured as a reset plus the frame that follows it, against the frame alone, with
// the shop's three models in the scene as in the game.
#include <benchmark/benchmark.h>

#include "game_flow/GameTypes.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene_file/SceneManager.h"
#include "runner/Controller.h"
#include "shop/ShopWindow.h"

namespace {

const char* kScene = R"({"scene": "B", "objects": [
  {"name": "Game", "components": [
     {"type": "GameGlobals", "highScorePanel": {"ref": "/HighScorePanel"}},
     {"type": "Controller", "villainGorup": {"ref": "/villians"}, "playerRuntimeAnimController": "player"},
     {"type": "TouchController"}]},
  {"name": "HighScorePanel"},
  {"name": "Ground", "tag": "ground", "position": [0, -0.5, 200], "components": [{"type": "BoxCollider", "size": [40, 1, 600]}]},
  {"name": "Player", "components": [{"type": "CharacterMover", "height": 3.5, "radius": 0.7, "center": [0, 1.75, 0.04]}],
   "children": [{"template": "characters/zed", "name": "playerController"}]},
  {"name": "villians"},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [{"template": "ui/shop", "name": "Shop"}]}
]})";

struct World {
  eng::Engine engine;
  eng::SceneManager scenes{engine};
  eng::EngineServices services{engine};
  bool ok = false;
  std::string error;
  explicit World(int selected) {
    eng::Log::setQuiet(true);
    eng::Prefs::close();
    eng::registerEngineTypes();
    game::registerGameTypes();
    eng::Prefs::setInt("selected_character", selected);
    ok = scenes.loadSceneFromJson(eng::Json::parse(kScene), "bench", &error);
    for (int i = 0; ok && i < 10; ++i) engine.frame(1.0 / 60);
  }
};

void BM_ResetDressesTheRunner(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  if (!w.ok || !Controller::Instance() || !ShopWindow::Instance()) {
    state.SkipWithError(w.error.empty() ? "no runner or shop" : w.error.c_str());
    return;
  }
  Controller* c = Controller::Instance();
  const size_t before = eng::heapAllocations();
  for (auto _ : state) {
    c->Reset();
    w.engine.frame(1.0 / 60);  // the old model goes at the end of this frame
  }
  state.counters["allocs/reset"] = benchmark::Counter(
      static_cast<double>(eng::heapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResetDressesTheRunner)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutReset(benchmark::State& state) {
  World w(0);
  if (!w.ok) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  for (auto _ : state) w.engine.frame(1.0 / 60);
}
BENCHMARK(BM_FrameWithoutReset)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
