// Models shown over the interface: an over-interface camera takes the renderers of its layers
// out of the world pass and draws them between the interface items before and after its own
// place, and a rect-anchored model stands where its interface rect appears through it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RectAnchoredModel.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace eng {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A world box and a shadowed model on layer 5; a canvas with a panel, the preview camera after
// it and a dialog last; the model stands in the panel's "Stage" rect.
std::string scene(bool orthographic) {
  return std::string(R"({"scene": "Overlay", "objects": [
  {"name": "Main Camera", "position": [0, 3, -10], "components": [{"type": "Camera"}]},
  {"name": "Box", "position": [0, 0, 10], "components": [{"type": "MeshRenderer"}]},
  {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0, 0],
     "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
   "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Image", "color": "#203040"}],
     "children": [
      {"name": "Stage", "components": [{"type": "RectTransform", "anchorMin": [0.6, 0.2],
         "anchorMax": [0.9, 0.5], "sizeDelta": [0, 0]}, {"type": "Image", "color": "#405060"}]},
      {"name": "Holder", "components": [{"type": "RectAnchoredModel", "rect": {"ref": "/UI/Panel/Stage"},
         "viewCamera": {"ref": "/UI/Preview"}, "distance": 30, "rectPoint": [0.5, 0.1], "fitHeight": 4}],
       "children": [{"name": "Model", "layer": 5, "components": [
         {"type": "MeshRenderer", "shape": "Box", "size": [1, 2, 1], "offset": [0, 1, 0]},
         {"type": "BlobShadowCaster", "radius": 1}]}]}]},
    {"name": "Preview", "position": [0, 500, 0], "components": [{"type": "Camera", "overInterface": true,
       "cullingMask": 32, "fieldOfView": 20, "orthographic": )") +
         (orthographic ? "true" : "false") +
         R"(, "orthographicSize": 6, "nearClip": 1, "farClip": 100}]},
    {"name": "Dialog", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
       {"type": "Image", "color": "#FFFFFF"}]}]}]})";
}

class OverInterfaceTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    world.setScreenSize(kWidth, kHeight);
    ASSERT_TRUE(world.loadSceneText(scene(GetParam())));
    renderer.setUiSystem(&world.ui());
    world.step(1);
    renderer.build(world.engine(), list, kWidth, kHeight);
  }
  testing_support::TestWorld world{"over_interface"};
  SceneRenderer renderer;
  FrameDrawList list;
};

TEST_P(OverInterfaceTest, ItsLayersLeaveTheWorldAndDrawBetweenThePanelAndTheDialog) {
  const Mesh* model = world.find("UI/Panel/Holder/Model")->getComponent<MeshRenderer>()->mesh();
  ASSERT_TRUE(list.overlay.active);
  ASSERT_EQ(list.overlay.meshes.size(), 1u);
  EXPECT_EQ(list.overlay.meshes[0].mesh, model);
  for (const MeshDraw& d : list.meshes) EXPECT_NE(d.mesh, model) << "drawn in the world too";
  EXPECT_EQ(list.meshes.size(), 1u) << "the box stays in the world";
  EXPECT_EQ(renderer.visitedCount(), 1);
  EXPECT_TRUE(list.shadows.empty()) << "a shadow of the layer would fall in the world";
  EXPECT_EQ(renderer.camera(), world.find("Main Camera")->getComponent<Camera>());
  // Panel and stage come before the preview camera, the dialog after it.
  ASSERT_EQ(list.ui.size(), 3u);
  EXPECT_EQ(list.overlay.uiIndex, 2u);

  // Switched off, the camera draws nothing and the layer goes back to the world.
  world.find("UI/Preview")->getComponent<Camera>()->setEnabled(false);
  renderer.build(world.engine(), list, kWidth, kHeight);
  EXPECT_FALSE(list.overlay.active);
  EXPECT_EQ(renderer.visitedCount(), 2) << "the world pass looks at the model again";
}

TEST_P(OverInterfaceTest, TheModelStandsAtItsRectPointScaledToTheRect) {
  GameObject* holder = world.find("UI/Panel/Holder");
  const Camera* cam = world.find("UI/Preview")->getComponent<Camera>();
  const glm::vec4 clip = cam->projection(static_cast<float>(kWidth) / kHeight) * cam->view() *
                         glm::vec4(holder->transform().position(), 1.f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec2 pixel((ndc.x + 1.f) * 0.5f * kWidth, (1.f - ndc.y) * 0.5f * kHeight);
  const PixelRect stage = world.find("UI/Panel/Stage")
                              ->getComponent<RectTransform>()
                              ->screenRect(glm::vec2(kWidth, kHeight));
  EXPECT_NEAR(pixel.x, stage.x + stage.width * 0.5f, 0.5f);
  EXPECT_NEAR(pixel.y, stage.y + stage.height * 0.9f, 0.5f) << "a tenth up from the rect's bottom";
  EXPECT_NEAR(glm::dot(holder->transform().position() - cam->transform().position(),
                       cam->transform().forward()),
              30.f, 1e-3f);
  // The rect's height holds four model units.
  const float halfHeight = cam->orthographic
                               ? cam->orthographicSize
                               : 30.f * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const float unitsPerPixel = 2.f * halfHeight / kHeight;
  EXPECT_NEAR(holder->transform().lossyScale().y, stage.height * unitsPerPixel / 4.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Projections, OverInterfaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "Orthographic" : "Perspective";
                         });

}  // namespace
}  // namespace eng
