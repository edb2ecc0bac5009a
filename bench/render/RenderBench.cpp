// Cost of a frame's drawing on the CPU: filling a draw list of about 2,000 items, batching it,
// and submitting it to GL ES (the last one needs a display; it is skipped without one).
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/app/AppWindow.h"
#include "platform/render/InstanceBatcher.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiBatch.h"
#include "tools/render_scene/TestScene.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kRepeats = 34;  // 34 stretches of track: about 2,000 mesh draws

// What the scene code holds per object: a mesh, a position, a rotation, a scale and a tint.
struct Placed {
  const eng::Mesh* mesh;
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
  glm::vec4 tint;
};

struct Fixture {
  render_test::TestScene scene;
  std::vector<Placed> objects;
  Fixture() {
    render_test::buildTestScene(&scene, kWidth, kHeight, kRepeats);
    render_test::addTestInterface(&scene.list, kWidth, kHeight);
    for (const eng::MeshDraw& d : scene.list.meshes) {
      objects.push_back({d.mesh, glm::vec3(d.world[3]), glm::quat_cast(glm::mat3(d.world)),
                         glm::vec3(1.0f), d.tint});
    }
  }
  // Refills the list the way a frame does: one world matrix per object.
  void fill(eng::FrameDrawList& list) const {
    list.meshes.clear();
    for (const Placed& o : objects) {
      glm::mat4 world = glm::translate(glm::mat4(1.0f), o.position) * glm::mat4_cast(o.rotation);
      list.meshes.push_back({o.mesh, glm::scale(world, o.scale), o.tint});
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_FillDrawList(benchmark::State& state) {
  Fixture& f = fixture();
  eng::FrameDrawList list = f.scene.list;
  for (auto _ : state) {
    f.fill(list);
    benchmark::DoNotOptimize(list.meshes.data());
  }
  state.counters["items"] = static_cast<double>(list.meshes.size() + list.ui.size());
}
BENCHMARK(BM_FillDrawList)->Unit(benchmark::kMicrosecond);

void BM_BatchDrawList(benchmark::State& state) {
  Fixture& f = fixture();
  eng::InstanceBatcher batcher;
  eng::UiBatch ui;
  eng::GlyphAtlas atlas;
  std::string error;
  const auto font = eng::Font::loadDefault(false, &error);
  for (auto _ : state) {
    batcher.build(f.scene.list.meshes, glm::vec3(0.0f, 9.5f, -13.0f));
    ui.build(f.scene.list.ui, font.get(), font.get(), atlas);
    benchmark::DoNotOptimize(batcher.instances().data());
  }
  state.counters["groups"] = static_cast<double>(batcher.groups().size());
  state.counters["ui_quads"] = static_cast<double>(ui.quadCount());
}
BENCHMARK(BM_BatchDrawList)->Unit(benchmark::kMicrosecond);

// Fill and submit; with `finish`, also wait for the GPU (llvmpipe here) to draw it.
void submit(benchmark::State& state, bool finish) {
  static std::string reason;
  static std::unique_ptr<eng::AppWindow> window = eng::AppWindow::create({}, &reason);
  static std::unique_ptr<eng::Renderer> renderer =
      window ? eng::Renderer::create(&reason) : nullptr;
  if (!renderer) {
    state.SkipWithError(("no window or renderer: " + reason).c_str());
    return;
  }
  Fixture& f = fixture();
  eng::FrameDrawList list = f.scene.list;
  for (auto _ : state) {
    f.fill(list);
    renderer->render(list, window->drawableWidth(), window->drawableHeight());
    if (finish) renderer->finish();
  }
  const eng::RenderStats& s = renderer->stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = static_cast<double>(s.triangles);
}

void BM_FillAndSubmit(benchmark::State& state) { submit(state, false); }
BENCHMARK(BM_FillAndSubmit)->Unit(benchmark::kMicrosecond);

void BM_FillSubmitAndFinish(benchmark::State& state) { submit(state, true); }
BENCHMARK(BM_FillSubmitAndFinish)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
