// One frame of the engine with 10,000 parked (inactive) pool copies and 200 active
// components that update every frame and fixed step.
#include <benchmark/benchmark.h>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/log/Log.h"

namespace {

class Spinner : public eng::Component {
 public:
  float angle = 0;
  void update() override { angle += 1.f; }
  void fixedUpdate() override { transform().setLocalPosition({angle, 0, 0}); }
};

// Its objects are deactivated as soon as they are built, so they stand for the cost of inactive
// copies in a frame.
class Parked : public eng::Component {
 public:
  void update() override { angle += 1.f; }
  float angle = 0;
};

// Keeps one routine waiting; 0.05 s is three frames at 60 per second, so it resumes about every
// third frame.
class Waiting : public eng::Component {
 public:
  void start() override { startRoutine(loop()); }
  eng::Routine loop() {
    for (;;) co_await eng::WaitForSeconds{0.05f};
  }
};

// The library may call this several times while choosing an iteration count; each call builds its
// own engine and warms it up.
void BM_FrameWithParkedPool(benchmark::State& state) {
  eng::Log::setQuiet(true);
  auto& r = eng::Registry::instance();
  r.add<Spinner>("BenchSpinner");
  r.add<Parked>("BenchParked");
  r.add<Waiting>("BenchWaiting");
  eng::Engine engine;
  eng::GameObject* pool = engine.createObject("TrackObjectsRoot");
  for (int i = 0; i < 10000; ++i) {
    eng::GameObject* o = engine.createObject("copy", pool);
    o->addComponent<Parked>();
    o->setActive(false);
  }
  for (int i = 0; i < 200; ++i) {
    eng::GameObject* o = engine.createObject("active");
    o->addComponent<Spinner>();
    // Every tenth object, from 0 to 190, also gets a waiting routine: 20 of the 200.
    if (i % 10 == 0) o->addComponent<Waiting>();
  }
  for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60);  // warm up: starts, pools, capacities
  // Read after the warm-up, so building the scene and the first 120 frames (two seconds of game
  // time) stay out of the allocations per frame.
  size_t allocsBefore = eng::heapAllocations();
  size_t frames = 0;
  for (auto _ : state) {
    engine.frame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(eng::heapAllocations() - allocsBefore) / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(engine.objectCount());
}
BENCHMARK(BM_FrameWithParkedPool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
