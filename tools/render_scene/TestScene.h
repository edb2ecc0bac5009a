#pragma once
// A small stretch of track built from primitives, used by the screenshot test and the benchmark.
#include <memory>
#include <vector>

#include "platform/render/FrameDrawList.h"

namespace render_test {

struct TestScene {
  std::vector<std::unique_ptr<eng::Mesh>> meshes;
  eng::FrameDrawList list;
  glm::vec3 runner{0.0f};
};

// Ground, lanes, scenery, obstacles, coins and a runner with a blob shadow, for a portrait
// view of `width` x `height` pixels. `repeats` copies the scenery further down the track.
void buildTestScene(TestScene* scene, int width, int height, int repeats);
// The interface of the screenshot: a score panel with coloured text, a radial timer, a bar.
void addTestInterface(eng::FrameDrawList* list, int width, int height);

}  // namespace render_test
