// Cost of turning the scene into a frame's draw list: 2,000 active mesh renderers along a
// stretch of track (sharing a few dozen meshes), a shadow caster, and 0 or 10,000 parked pool
// copies that must cost nothing. Reports microseconds per build and heap allocations per build,
// counted by a replaced global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/ShaderGlobals.h"
#include "platform/render/BlobShadowCaster.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"

namespace {

using eng::GameObject;
using eng::MeshRenderer;
using eng::MeshShape;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kActive = 2000;

struct Look {
  MeshShape shape;
  glm::vec3 size;
  eng::Color color;
};

// Track furniture: a handful of shapes in a few colours, as a generated stretch would use.
const Look kLooks[] = {
    {MeshShape::Box, {1, 1, 1}, {0.9f, 0.2f, 0.1f, 1}},
    {MeshShape::Box, {3, 0.2f, 20}, {0.8f, 0.65f, 0.4f, 1}},
    {MeshShape::Cylinder, {1.5f, 1, 1.5f}, {0.9f, 0.75f, 0.25f, 1}},
    {MeshShape::Cylinder, {1.5f, 1, 1.5f}, {0.3f, 0.6f, 0.3f, 1}},
    {MeshShape::Cone, {3, 2, 3}, {0.2f, 0.55f, 0.25f, 1}},
    {MeshShape::Cylinder, {0.4f, 2, 0.4f}, {0.45f, 0.3f, 0.15f, 1}},
    {MeshShape::Sphere, {1.2f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}},
    {MeshShape::Wedge, {3, 1.5f, 6}, {0.7f, 0.7f, 0.75f, 1}},
    {MeshShape::Cylinder, {1, 0.2f, 1}, {1, 0.85f, 0.1f, 1}},
    {MeshShape::Capsule, {0.8f, 2, 0.8f}, {0.3f, 0.4f, 0.9f, 1}},
};

void addRenderer(GameObject* o, const Look& look) {
  auto* r = o->addComponent<MeshRenderer>();
  r->shape = look.shape;
  r->size = look.size;
  r->color = look.color;
}

struct Scene {
  eng::Engine engine;
  eng::SceneRenderer renderer;
  eng::FrameDrawList list;

  explicit Scene(int parked) {
    eng::registerEngineTypes();
    engine.makeCurrent();
    eng::ShaderGlobals::setFloat("horizontalBendSize", 0.0015f);
    eng::ShaderGlobals::setFloat("verticalBendSize", -0.0008f);
    GameObject* cam = engine.createObject("Main Camera");
    cam->transform().setPosition({0, 4, -8});
    cam->transform().setLocalEulerAngles({12, 0, 0});
    cam->addComponent<eng::Camera>();
    engine.createObject("Look")->addComponent<eng::RenderSettings>();
    GameObject* runner = engine.createObject("Runner");
    runner->addComponent<eng::BlobShadowCaster>();
    addRenderer(runner, kLooks[9]);

    // Stretches of track, each a parent with its objects, as the generator lays them.
    GameObject* track = nullptr;
    for (int i = 0; i < kActive - 1; ++i) {
      if (i % 60 == 0) {
        track = engine.createObject("Track");
        track->transform().setPosition({0, 0, static_cast<float>(i / 60) * 9.0f});
      }
      GameObject* o = engine.createObject("Item", track);
      const float lane = static_cast<float>(i % 7 - 3) * 2.5f;
      o->transform().setLocalPosition({lane, 0.5f, static_cast<float>(i % 60) * 0.15f});
      o->transform().setLocalEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
      addRenderer(o, kLooks[i % 9]);
    }
    // The pools: whole parked trees under inactive roots.
    for (int p = 0; p < parked; p += 100) {
      GameObject* pool = engine.createObject("Pool");
      pool->setActive(false);
      for (int i = p; i < p + 100 && i < parked; ++i)
        addRenderer(engine.createObject("Copy", pool), kLooks[i % 10]);
    }
    engine.frame(1.0 / 60.0);
    renderer.build(engine, list, kWidth, kHeight);  // meshes made, lists grown
  }
};

void BM_SceneBuild(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  const long long before = static_cast<long long>(eng::heapAllocations());
  long long builds = 0;
  for (auto _ : state) {
    scene.renderer.build(scene.engine, scene.list, kWidth, kHeight);
    benchmark::DoNotOptimize(scene.list.meshes.data());
    ++builds;
  }
  const long long allocations = static_cast<long long>(eng::heapAllocations()) - before;
  state.counters["allocs_per_build"] =
      static_cast<double>(allocations) / static_cast<double>(builds);
  state.counters["drawn"] = static_cast<double>(scene.list.meshes.size());
  state.counters["culled"] = scene.renderer.culledCount();
  state.counters["objects"] = static_cast<double>(scene.engine.objectCount());
}
BENCHMARK(BM_SceneBuild)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
