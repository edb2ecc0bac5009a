// The scene as the renderer sees it: mesh renderers, camera, settings, bend and shadows turned
// into a frame's draw list, without a GL context.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ShaderGlobals.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace eng {
namespace {

using testing_support::TestWorld;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

void expectMatNear(const glm::mat4& a, const glm::mat4& b, const std::string& what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

// The draws of the meshes of one object.
std::vector<const MeshDraw*> drawsOf(const FrameDrawList& list, GameObject* object) {
  std::vector<const MeshDraw*> out;
  const Mesh* mesh = object->getComponent<MeshRenderer>()->mesh();
  const glm::vec3 at = object->transform().position();
  for (const MeshDraw& d : list.meshes)
    if (d.mesh == mesh && glm::distance(glm::vec3(d.world[3]), at) < 3.0f) out.push_back(&d);
  return out;
}

// A camera behind and above the origin looking along +z, and a handful of renderers.
const char* kScene = R"({"scene": "RenderFixture", "objects": [
  {"name": "Other Camera", "position": [0, 50, 0], "components": [{"type": "Camera"}]},
  {"name": "Main Camera", "position": [0, 3, -10], "rotation": [10, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 55, "nearClip": 0.5, "farClip": 500}]},
  {"name": "Settings", "components": [{"type": "RenderSettings", "ambientColor": "#336699",
    "skyColor": "#88BBEE", "fogColor": "#F0D0A0", "fogStart": 100, "fogEnd": 200,
    "lightDirection": [0, -1, 1], "lightColor": "#FFEEDD"}]},
  {"name": "Crate", "position": [2, 0, 10], "rotation": [0, 30, 0], "scale": [2, 2, 2],
   "components": [{"type": "MeshRenderer", "shape": "Box", "size": [1, 1, 1],
                   "color": [1, 0, 0, 0.5], "offset": [0, 0.5, 0], "tint": "#808080"}]},
  {"name": "BaleA", "position": [-2, 0, 20], "components": [
    {"type": "MeshRenderer", "shape": "Cylinder", "size": [1.5, 1, 1.5], "color": "#E8C040"}]},
  {"name": "BaleB", "position": [2, 0, 30], "components": [
    {"type": "MeshRenderer", "shape": "Cylinder", "size": [1.5, 1, 1.5], "color": "#E8C040"}]},
  {"name": "GreenBale", "position": [0, 0, 40], "components": [
    {"type": "MeshRenderer", "shape": "Cylinder", "size": [1.5, 1, 1.5], "color": "#40A040"}]},
  {"name": "Hidden", "position": [-6, 0, 15], "components": [
    {"type": "MeshRenderer", "visible": false}]},
  {"name": "Switched", "position": [6, 0, 16], "components": [
    {"type": "MeshRenderer", "enabled": false}]},
  {"name": "Pool", "active": false, "children": [
    {"name": "Parked", "position": [0, 0, 12], "components": [{"type": "MeshRenderer"}]}]},
  {"name": "Behind", "position": [0, 0, -30], "components": [{"type": "MeshRenderer"}]},
  {"name": "TooFar", "position": [0, 0, 260], "components": [{"type": "MeshRenderer"}]},
  {"name": "Ground", "position": [0, 0, 60], "components": [
    {"type": "MeshRenderer", "shape": "Plane", "size": [20, 0, 160], "lengthSegments": 16}]},
  {"name": "Runner", "position": [1, 2, 5], "components": [
    {"type": "BlobShadowCaster", "radius": 0.8}]}
]})";

class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.loadSceneText(kScene));
    world.step(1);
  }
  FrameDrawList& build() {
    renderer.build(world.engine(), list, kWidth, kHeight);
    return list;
  }
  GameObject* find(const std::string& path) { return world.find(path); }

  TestWorld world{"scene_renderer"};
  SceneRenderer renderer;
  FrameDrawList list;
};

TEST_F(SceneRendererTest, DrawsEachVisibleRendererWithItsWorldMatrixAndTint) {
  build();
  // Crate, two yellow bales, the green bale and the ground.
  EXPECT_EQ(list.meshes.size(), 5u);

  GameObject* crate = find("Crate");
  const auto crateDraws = drawsOf(list, crate);
  ASSERT_EQ(crateDraws.size(), 1u);
  const glm::mat4 expected =
      crate->transform().localToWorld() * glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.5f, 0));
  expectMatNear(crateDraws[0]->world, expected, "crate world");
  // The offset is in the object's frame, so the scale of 2 lifts the mesh by 1.
  EXPECT_NEAR(crateDraws[0]->world[3].y, 1.0f, 1e-5f);
  // The tint multiplies, and the colour's alpha goes into it (so the renderer blends it).
  const glm::vec4 grey = glm::vec4(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.5f);
  EXPECT_NEAR(glm::distance(crateDraws[0]->tint, grey), 0.0f, 1e-5f);
  // The colour itself is in the vertices, opaque.
  const Mesh* crateMesh = crateDraws[0]->mesh;
  ASSERT_FALSE(crateMesh->colors.empty());
  EXPECT_EQ(crateMesh->colors[0], glm::vec4(1, 0, 0, 1));
}

TEST_F(SceneRendererTest, IdenticalRenderersShareOneMeshAndCopiesShareItToo) {
  build();
  auto* a = find("BaleA")->getComponent<MeshRenderer>();
  auto* b = find("BaleB")->getComponent<MeshRenderer>();
  auto* green = find("GreenBale")->getComponent<MeshRenderer>();
  // Boxes ignore `segments`, so a different count still shares the mesh.
  auto* crate = find("Crate")->getComponent<MeshRenderer>();
  GameObject* other = world.engine().createObject("OtherCrate");
  auto* otherCrate = other->addComponent<MeshRenderer>();
  otherCrate->color = crate->color;
  otherCrate->segments = 12;
  EXPECT_EQ(otherCrate->mesh(), crate->mesh());
  world.engine().destroyImmediate(other);
  ASSERT_NE(a->mesh(), nullptr);
  EXPECT_EQ(a->mesh(), b->mesh());
  EXPECT_NE(a->mesh(), green->mesh());  // the colour is part of the mesh

  // A run-time copy carries every field and draws with the same mesh.
  GameObject* copy =
      world.engine().instantiate(*find("Crate"), glm::vec3(0, 0, 50), glm::quat(1, 0, 0, 0));
  auto* source = find("Crate")->getComponent<MeshRenderer>();
  auto* copied = copy->getComponent<MeshRenderer>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->offset, source->offset);
  EXPECT_EQ(copied->tint, source->tint);
  EXPECT_EQ(copied->color, source->color);
  EXPECT_EQ(copied->mesh(), source->mesh());
  build();
  EXPECT_EQ(list.meshes.size(), 6u);

  // Changing a shape field gives the renderer its own mesh at the next build.
  copied->size = glm::vec3(3, 1, 1);
  build();
  EXPECT_NE(copied->mesh(), source->mesh());
  EXPECT_NEAR(copied->mesh()->bounds.size().x, 3.0f, 1e-5f);
}

TEST_F(SceneRendererTest, HiddenDisabledParkedCulledAndDestroyedRenderersAreAbsent) {
  build();
  for (const char* name : {"Hidden", "Switched", "Pool/Parked", "Behind", "TooFar"}) {
    GameObject* o = find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(drawsOf(list, o).empty()) << name;
  }
  // Only active, enabled renderers are listed at all: parked ones cost nothing per build.
  EXPECT_EQ(RenderRegistry::find(world.engine())->renderers().size(), 8u);
  EXPECT_EQ(renderer.visitedCount(), 7);  // Hidden is listed but invisible
  EXPECT_EQ(renderer.culledCount(), 2);

  find("Hidden")->getComponent<MeshRenderer>()->visible = true;
  find("Switched")->getComponent<MeshRenderer>()->setEnabled(true);
  find("Pool")->setActive(true);
  build();
  EXPECT_EQ(list.meshes.size(), 8u);
  for (const char* name : {"Hidden", "Switched", "Pool/Parked"})
    EXPECT_EQ(drawsOf(list, find(name)).size(), 1u) << name;

  find("Pool")->setActive(false);
  world.engine().destroy(find("Crate"));
  world.step(1);
  build();
  EXPECT_EQ(list.meshes.size(), 6u);
  EXPECT_EQ(RenderRegistry::find(world.engine())->renderers().size(), 8u);
}

TEST_F(SceneRendererTest, CullsBehindTheCameraAndPastTheFogButKeepsWhatReachesIntoView) {
  struct Case {
    const char* what;
    glm::vec3 position;
    glm::vec3 size;
    bool drawn;
  };
  // The camera is at z = -10, the fog ends 200 ahead of it.
  const Case cases[] = {
      {"just ahead", {0, 0, -5}, {1, 1, 1}, true},
      {"just behind", {0, 0, -12}, {1, 1, 1}, false},
      {"behind but long enough to reach past the camera", {0, 0, -20}, {1, 1, 30}, true},
      {"inside the fog", {0, 0, 185}, {1, 1, 1}, true},
      {"past the fog's end", {0, 0, 195}, {1, 1, 1}, false},
      {"its near end inside the fog", {0, 0, 205}, {1, 1, 40}, true},
  };
  for (const Case& c : cases) {
    GameObject* o = world.engine().createObject("Probe");
    o->transform().setPosition(c.position);
    auto* r = o->addComponent<MeshRenderer>();
    r->size = c.size;
    build();
    EXPECT_EQ(drawsOf(list, o).size(), c.drawn ? 1u : 0u) << c.what;
    world.engine().destroyImmediate(o);
  }
}

TEST_F(SceneRendererTest, WhatLiesWhollyCloseToTheEyeOrIsPassedThroughIsNotDrawn) {
  Camera* cam = find("Main Camera")->getComponent<Camera>();
  cam->hideCloserThan = 7.f;
  cam->nearClip = 0.3f;
  struct Case {
    const char* what;
    glm::vec3 position;  // the camera is at (0, 3, -10)
    glm::vec3 size;
    float yaw;
    bool underCamera;
    bool drawn;
  };
  const glm::vec3 unit{1, 1, 1};
  const Case cases[] = {
      {"a coin just in front of the lens", {0, 2, -6}, unit, 0, false, false},
      {"far enough", {0, 3, 0}, unit, 0, false, true},
      {"close but reaching past the limit", {0, 3, -3.6f}, unit, 0, false, true},
      {"the camera's own effect", {0, 2, -7}, unit, 0, true, true},
      {"a long roof the eye is inside", {0, 3.2f, -2}, {18, 1.2f, 36}, 0, false, false},
      {"a long roof the near plane cuts", {0, 3.9f, -2}, {18, 1.2f, 36}, 0, false, false},
      {"a long roof above the eye", {0, 5, -2}, {18, 1.2f, 36}, 0, false, true},
      {"a long wall beside the eye", {4, 3, -2}, {6, 7.4f, 36}, 0, false, true},
      {"a big body the eye is in, turned", {0.5f, 3, -10}, {3, 5, 3}, 30, false, false},
  };
  for (const Case& c : cases) {
    GameObject* o =
        world.engine().createObject("Probe", c.underCamera ? find("Main Camera") : nullptr);
    o->transform().setPosition(c.position);
    o->transform().setRotation(eng::eulerDegrees({0, c.yaw, 0}));
    o->addComponent<MeshRenderer>()->size = c.size;
    build();
    EXPECT_EQ(drawsOf(list, o).size(), c.drawn ? 1u : 0u) << c.what;
    world.engine().destroyImmediate(o);
  }
  cam->hideCloserThan = 0.f;
  GameObject* o = world.engine().createObject("Probe");
  o->transform().setPosition({0, 2, -6});
  o->addComponent<MeshRenderer>();
  build();
  EXPECT_EQ(drawsOf(list, o).size(), 1u) << "off by default";
}

TEST_F(SceneRendererTest, CullsWhatLiesWhollyBesideOrAboveTheViewOnceBent) {
  struct Case {
    const char* what;
    glm::vec3 position;
    glm::vec3 size;
    float horizontalBend;
    bool drawn;
  };
  // The camera at z = -10 sees about 16 degrees either side and 17 degrees above its axis.
  const Case cases[] = {
      {"in view", {0, 0, 40}, {1, 1, 1}, 0.0f, true},
      {"beside the view", {30, 0, 40}, {1, 1, 1}, 0.0f, false},
      {"beside it but wide enough to reach in", {30, 0, 40}, {40, 1, 1}, 0.0f, true},
      {"above the view", {0, 60, 40}, {1, 1, 1}, 0.0f, false},
      {"far beside the view", {-60, 0, 140}, {1, 1, 1}, 0.0f, false},
      // 150 ahead the bend moves it 0.0015 * 150^2 = 34 units right, into view.
      {"far beside the view, bent into it", {-60, 0, 140}, {1, 1, 1}, 0.0015f, true},
      // A long piece of ground from just ahead: its centre bends 0.0015 * 875^2 = 1148 units
      // aside, its near end is under the camera.
      {"a long ground from just ahead, bent", {0, -1, 865}, {18, 1, 1710}, 0.0015f, true},
  };
  for (const Case& c : cases) {
    ShaderGlobals::clear();
    ShaderGlobals::setFloat("horizontalBendSize", c.horizontalBend);
    GameObject* o = world.engine().createObject("Probe");
    o->transform().setPosition(c.position);
    auto* r = o->addComponent<MeshRenderer>();
    r->size = c.size;
    build();
    EXPECT_EQ(drawsOf(list, o).size(), c.drawn ? 1u : 0u) << c.what;
    world.engine().destroyImmediate(o);
  }
  ShaderGlobals::clear();
}

TEST_F(SceneRendererTest, BendComesFromTheShaderGlobalsAndCullingFollowsIt) {
  ShaderGlobals::setFloat("horizontalBendSize", 0.0015f);
  ShaderGlobals::setFloat("verticalBendSize", -0.0008f);
  ShaderGlobals::setFloat("forwardBendSize", 0.25f);
  ShaderGlobals::setFloat("forwardBendBias", 30.0f);
  ShaderGlobals::setFloat("cameraBendOffset", 4.0f);
  build();
  EXPECT_FLOAT_EQ(list.bend.horizontal, 0.0015f);
  EXPECT_FLOAT_EQ(list.bend.vertical, -0.0008f);
  EXPECT_FLOAT_EQ(list.bend.forward, 0.25f);
  EXPECT_FLOAT_EQ(list.bend.forwardBias, 30.0f);
  EXPECT_FLOAT_EQ(list.bend.cameraOffset, 4.0f);

  // A forward bend that squeezes distance brings the far box inside the fog, as the shader
  // would draw it: 270 ahead of the bend start, z moves by -0.0025 * 270^2 = -182.
  ShaderGlobals::clear();
  ShaderGlobals::setFloat("forwardBendSize", -0.0025f);
  build();
  EXPECT_FLOAT_EQ(list.bend.horizontal, 0.0f);
  EXPECT_EQ(drawsOf(list, find("TooFar")).size(), 1u);
}

TEST_F(SceneRendererTest, CameraSettingsAndShadowsFillTheFrame) {
  build();
  Camera* cam = find("Main Camera")->getComponent<Camera>();
  EXPECT_EQ(renderer.camera(), cam);
  expectMatNear(list.camera.view, cam->view(), "view");
  expectMatNear(list.camera.projection, makePerspective(55, kWidth / float(kHeight), 0.5f, 500),
                "projection");
  // The view looks along the camera's +z: a point ahead of it has positive view depth.
  const glm::vec4 ahead =
      list.camera.view * glm::vec4(cam->transform().transformPoint({0, 0, 5}), 1);
  EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);

  EXPECT_NEAR(glm::distance(list.ambient, glm::vec3(0x33, 0x66, 0x99) / 255.0f), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(list.skyColor, glm::vec3(0x88, 0xBB, 0xEE) / 255.0f), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(list.fog.color, glm::vec3(0xF0, 0xD0, 0xA0) / 255.0f), 0, 1e-5f);
  EXPECT_FLOAT_EQ(list.fog.start, 100.0f);
  EXPECT_FLOAT_EQ(list.fog.end, 200.0f);
  EXPECT_EQ(list.light.direction, glm::vec3(0, -1, 1));

  // The runner is in the air; its shadow stays on the ground under it.
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_EQ(list.shadows[0].position, glm::vec3(1, 0.05f, 5));
  EXPECT_FLOAT_EQ(list.shadows[0].radius, 0.8f);

  // Without the main camera the other enabled one is used; without settings, the defaults.
  cam->setEnabled(false);
  find("Settings")->setActive(false);
  build();
  EXPECT_EQ(renderer.camera(), find("Other Camera")->getComponent<Camera>());
  EXPECT_FLOAT_EQ(list.fog.start, 150.0f);
  EXPECT_FLOAT_EQ(list.fog.end, 290.0f);
  // The choice sticks while it is usable; resetCamera looks for "Main Camera" again.
  cam->setEnabled(true);
  build();
  EXPECT_EQ(renderer.camera(), find("Other Camera")->getComponent<Camera>());
  renderer.resetCamera();
  build();
  EXPECT_EQ(renderer.camera(), cam);
}

TEST_F(SceneRendererTest, InterfaceItemsFollowTheWorld) {
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "Hud", "objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
                                       {"type": "Image", "color": "#FF0000"}]}]}]})"));
  world.step(1);
  build();
  EXPECT_TRUE(list.ui.empty());
  renderer.setUiSystem(&world.ui());
  build();
  EXPECT_FALSE(list.ui.empty());
  EXPECT_EQ(list.uiSize, world.ui().screenSize());
}

// Sizes of the primitive shapes in the scene-file schema, and the slabs along z.
TEST(MeshRendererShapes, SizesFollowTheSchemaAndLengthSegmentsCutAlongZ) {
  struct Case {
    MeshShape shape;
    glm::vec3 size;
    glm::vec3 extent;
  };
  const Case cases[] = {
      {MeshShape::Box, {2, 3, 4}, {2, 3, 4}},     {MeshShape::Cylinder, {2, 3, 2}, {2, 3, 2}},
      {MeshShape::Cone, {1, 2, 3}, {1, 2, 3}},    {MeshShape::Sphere, {1, 2, 3}, {1, 2, 3}},
      {MeshShape::Capsule, {1, 3, 1}, {1, 3, 1}}, {MeshShape::Wedge, {2, 1, 6}, {2, 1, 6}},
      {MeshShape::Plane, {4, 9, 6}, {4, 0, 6}},
  };
  for (const Case& c : cases) {
    const char* name = EnumNames<MeshShape>::list()[static_cast<int>(c.shape)].second;
    for (int slabs : {1, 5}) {
      const Mesh m = MeshCache::generate({c.shape, c.size, glm::vec4(1), 8, slabs});
      EXPECT_EQ(m.validate(), "") << name;
      const glm::vec3 extent = m.bounds.size();
      // Round shapes with 8 sides reach their full width only across corners.
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(extent[axis], c.extent[axis], c.extent[axis] * 0.08f + 1e-4f)
            << name << " axis " << axis << " slabs " << slabs;
      EXPECT_NEAR(glm::length(m.bounds.center()), 0.0f, 0.05f) << name;
      // Every slab boundary carries vertices, so the bend can curve the shape there.
      if (slabs > 1) {
        const float step = m.bounds.size().z / slabs;
        for (int s = 1; s < slabs; ++s) {
          const float z = m.bounds.min.z + step * s;
          bool found = false;
          for (const glm::vec3& p : m.positions) found = found || std::abs(p.z - z) < 1e-4f;
          EXPECT_TRUE(found) << name << " has no vertex at cut " << s;
        }
      }
    }
  }
}

float surfaceArea(const Mesh& m) {
  float area = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                    c = m.positions[m.indices[i + 2]];
    area += 0.5f * glm::length(glm::cross(b - a, c - a));
  }
  return area;
}

TEST(MeshRendererShapes, CuttingKeepsTheSurfaceAndItsFacing) {
  for (MeshShape shape :
       {MeshShape::Wedge, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cone}) {
    const Mesh whole = MeshCache::generate({shape, {1.5f, 2, 7}, glm::vec4(1), 8, 1});
    const Mesh cut = MeshCache::generate({shape, {1.5f, 2, 7}, glm::vec4(1), 8, 6});
    EXPECT_GT(cut.triangleCount(), whole.triangleCount());
    EXPECT_NEAR(surfaceArea(cut), surfaceArea(whole), surfaceArea(whole) * 1e-4f);
    // Each piece keeps its face's outward winding: its normal agrees with the stored one.
    int flipped = 0;
    for (size_t i = 0; i + 2 < cut.indices.size(); i += 3) {
      const glm::vec3 a = cut.positions[cut.indices[i]], b = cut.positions[cut.indices[i + 1]],
                      c = cut.positions[cut.indices[i + 2]];
      const glm::vec3 n = glm::cross(b - a, c - a);
      if (glm::length(n) > 1e-6f && glm::dot(n, cut.normals[cut.indices[i]]) < 0) ++flipped;
    }
    EXPECT_EQ(flipped, 0);
  }
}

TEST(MeshRendererContent, BadFieldsAreReportedByName) {
  TestWorld world("mesh_renderer_content");
  std::string error;
  const bool loaded = world.scenes().loadSceneFromJson(
      Json::parse(R"({"scene": "Bad", "objects": [{"name": "Rock", "components": [
        {"type": "MeshRenderer", "shape": "Pyramid"}]}]})"),
      "bad-shape", &error);
  EXPECT_FALSE(loaded);
  EXPECT_NE(error.find("shape"), std::string::npos) << error;
  EXPECT_NE(error.find("\"Cylinder\""), std::string::npos) << error;

  ASSERT_TRUE(world.loadSceneText(R"({"scene": "Odd", "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Flat", "position": [0, 0, 5], "components": [
      {"type": "MeshRenderer", "shape": "Cone", "size": [-1, 1, 1], "segments": 1,
       "lengthSegments": 0}]},
    {"name": "Sky", "components": [{"type": "RenderSettings", "fogStart": 300, "fogEnd": 100}]}]})"));
  world.step(1);
  SceneRenderer renderer;
  FrameDrawList list;
  renderer.build(world.engine(), list, kWidth, kHeight);
  renderer.build(world.engine(), list, kWidth, kHeight);
  EXPECT_EQ(list.meshes.size(), 1u);  // drawn with its extents' lengths
  EXPECT_EQ(world.log().count("MeshRenderer on 'Flat': size has a negative extent"), 1);
  EXPECT_TRUE(world.log().contains("MeshRenderer on 'Flat': segments 1 is outside"));
  EXPECT_TRUE(world.log().contains("MeshRenderer on 'Flat': lengthSegments 0 is outside"));
  EXPECT_EQ(world.log().count("RenderSettings on 'Sky': fogEnd must be greater"), 1);
  EXPECT_FLOAT_EQ(list.fog.end, 290.0f);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Carries its object one unit along z each physics step.
class StepCarrier : public Component {
 public:
  void fixedUpdate() override {
    transform().setLocalPosition(transform().localPosition() + glm::vec3(0.f, 0.f, 1.f));
  }
  static void describe(TypeBuilder<StepCarrier>&) {}
};

TEST_F(SceneRendererTest, WhatThePhysicsStepsMoveIsDrawnWhereItIsAtTheFramesTime) {
  Registry::instance().add<StepCarrier>("StepCarrier");
  // The runner carries a crate on its back, and its shadow; the physics steps move it.
  GameObject* runner = find("Runner");
  GameObject* crate = find("Crate");
  crate->transform().setParent(&runner->transform(), false);
  crate->transform().setLocalPosition({0.f, 1.f, 0.f});
  runner->addComponent<StepCarrier>();
  world.step(7);  // 7/60 s: between two steps
  const float f = world.engine().drawnPoses().fraction();
  ASSERT_GT(f, 0.05f);
  ASSERT_LT(f, 0.95f);
  const glm::vec3 stepPos = runner->transform().position();
  const glm::vec3 drawnPos = runner->transform().drawnPosition();
  EXPECT_NEAR(drawnPos.z, stepPos.z - 1.f + f, 1e-5f);

  build();
  const auto draws = drawsOf(list, crate);
  ASSERT_EQ(draws.size(), 1u);
  // The crate's draw (its mesh offset 0.5 up, scaled by 2) rides on the drawn runner.
  EXPECT_NEAR(draws[0]->world[3].z, drawnPos.z, 1e-4f);
  EXPECT_NEAR(draws[0]->world[3].y, drawnPos.y + 1.f + 1.f, 1e-4f);
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_NEAR(list.shadows[0].position.z, drawnPos.z, 1e-4f);
  // The game's own poses are as the step left them.
  EXPECT_EQ(runner->transform().position(), stepPos);
  EXPECT_FALSE(world.engine().drawnPoses().shown());
}

}  // namespace
}  // namespace eng
