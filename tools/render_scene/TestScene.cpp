/*
 * Fills a draw list with a fixed three-lane runner scene and a sample HUD; no random values are
 * used, so equal arguments queue equal content. buildTestScene sets camera, light and fog, makes
 * each mesh once through the helpers, then queues many draws of them with different matrices. The
 * scene owns the meshes while its draw list holds plain pointers to them, so the scene must
 * outlive any use of that list. addTestInterface only appends UI elements sized from the width and
 * height and needs nothing from the 3D part.
 */
#include "tools/render_scene/TestScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Primitives.h"
#include "platform/ui/RichText.h"

namespace render_test {
namespace {

using eng::Mesh;
using eng::Primitives;

// Reads the number as 0xRRGGBB and scales each byte to 0..1, with alpha fixed at 1: 0x7a5230 gives
// 122, 82 and 48, about 0.48, 0.32 and 0.19.
glm::vec4 rgb(int hex) {
  return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, 1};
}

// The product is translate * rotate * scale, so a vertex is scaled first, then yawed, then moved.
// A further glm::rotate on the result multiplies on the right and so turns the mesh about its own
// origin, before the yaw and the move.
glm::mat4 at(glm::vec3 p, float yawDegrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// Each mesh gets its own heap allocation, so the returned pointer stays valid when the vector
// grows on later calls.
Mesh* keep(TestScene* s, Mesh mesh) {
  s->meshes.push_back(std::make_unique<Mesh>(std::move(mesh)));
  return s->meshes.back().get();
}

Mesh acaciaTree() {
  Mesh tree;
  tree.append(Primitives::cylinder(0.35f, 5.0f, 6, rgb(0x7a5230)), at({0, 2.5f, 0}));
  tree.append(Primitives::cylinder(0.2f, 2.5f, 5, rgb(0x7a5230)),
              glm::rotate(at({0.9f, 4.6f, 0}), glm::radians(-35.0f), glm::vec3(0, 0, 1)));
  tree.append(Primitives::cone(4.2f, 1.4f, 7, rgb(0x5f9e35)), at({0.4f, 5.9f, 0}));
  tree.append(Primitives::cone(3.0f, 1.0f, 7, rgb(0x79b843)), at({-0.2f, 6.7f, 0.3f}));
  return tree;
}

Mesh hut() {
  Mesh h;
  h.append(Primitives::cylinder(2.2f, 2.6f, 8, rgb(0xd9b27c)), at({0, 1.3f, 0}));
  h.append(Primitives::cone(3.0f, 2.4f, 8, rgb(0xb5803a)), at({0, 3.8f, 0}));
  h.append(Primitives::box({1.0f, 1.6f, 0.2f}, rgb(0x4a3020)), at({0, 0.8f, -2.1f}));
  return h;
}

Mesh barrier() {
  Mesh b;
  for (int i = 0; i < 5; ++i) {
    // Five boxes 0.8 wide, centred from -1.6 to 1.6, join into one beam from -2.0 to 2.0; even
    // indices are red, so both ends are red.
    b.append(Primitives::box({0.8f, 0.7f, 0.5f}, rgb(i % 2 ? 0xffffff : 0xe23b2e)),
             at({-1.6f + 0.8f * i, 1.6f, 0}));
  }
  b.append(Primitives::box({0.35f, 1.4f, 0.35f}, rgb(0x555555)), at({-1.9f, 0.7f, 0}));
  b.append(Primitives::box({0.35f, 1.4f, 0.35f}, rgb(0x555555)), at({1.9f, 0.7f, 0}));
  return b;
}

Mesh runner() {
  Mesh r;
  r.append(Primitives::capsule(0.55f, 1.8f, 8, 4, rgb(0x2f7fd8)), at({0, 2.2f, 0}));
  r.append(Primitives::sphere(0.5f, 8, 6, rgb(0xc98b5c)), at({0, 3.6f, 0}));
  r.append(Primitives::box({0.9f, 0.25f, 0.9f}, rgb(0xe8483c)), at({0, 4.0f, 0.05f}));
  // The legs are offset in z in opposite directions, and the arms below tilt opposite ways, which
  // gives a running pose.
  r.append(Primitives::capsule(0.22f, 1.5f, 6, 2, rgb(0x263a5c)), at({-0.3f, 0.75f, 0.2f}));
  r.append(Primitives::capsule(0.22f, 1.5f, 6, 2, rgb(0x263a5c)), at({0.3f, 0.75f, -0.25f}));
  r.append(Primitives::capsule(0.18f, 1.3f, 6, 2, rgb(0xc98b5c)),
           glm::rotate(at({-0.75f, 2.3f, 0}), glm::radians(20.0f), glm::vec3(1, 0, 0)));
  r.append(Primitives::capsule(0.18f, 1.3f, 6, 2, rgb(0xc98b5c)),
           glm::rotate(at({0.75f, 2.3f, 0}), glm::radians(-25.0f), glm::vec3(1, 0, 0)));
  return r;
}

}  // namespace

// Meshes and draws are appended and nothing is cleared, so a second call on the same scene adds to
// the first. The height must not be zero, as it divides the aspect ratio. With zero repeats the
// runner and both shadows are still queued.
void buildTestScene(TestScene* s, int width, int height, int repeats) {
  eng::FrameDrawList& l = s->list;
  const glm::vec3 eye(0.0f, 9.5f, -13.0f);
  l.camera.view = eng::makeView(eye, glm::vec3(0, 2.5f, 14.0f));
  l.camera.projection = eng::makePerspective(
      62.0f, static_cast<float>(width) / static_cast<float>(height), 0.3f, 400);
  l.light.direction = {-0.45f, -1.0f, 0.6f};
  l.light.color = {1.0f, 0.93f, 0.8f};
  l.ambient = {0.42f, 0.45f, 0.55f};
  l.skyColor = {0.38f, 0.66f, 0.93f};
  l.fog = {{0.97f, 0.84f, 0.66f}, 60.0f, 230.0f};
  l.bend = {0.0009f, -0.0007f, 0.0f, 0.0f, 0.0f};

  const float length = 80.0f;
  Mesh* sand = keep(s, Primitives::plane(18.0f, length, 3, 16, rgb(0xd8a86a)));
  Mesh* edge = keep(s, Primitives::box({0.5f, 0.12f, length}, rgb(0x9c6a3a), 16));
  Mesh* grassA = keep(s, Primitives::plane(40.0f, length / 2, 4, 8, rgb(0x7dbb45)));
  Mesh* grassB = keep(s, Primitives::plane(40.0f, length / 2, 4, 8, rgb(0x5e9f3a)));
  Mesh* tree = keep(s, acaciaTree());
  Mesh* rock = keep(s, Primitives::sphere(1.0f, 6, 4, rgb(0x9a9189)));
  Mesh* tuft = keep(s, Primitives::cone(0.5f, 0.9f, 4, rgb(0x4f8f2e)));
  Mesh* home = keep(s, hut());
  Mesh* fence = keep(s, Primitives::box({0.2f, 1.2f, 6.0f}, rgb(0x8b5a2b)));
  Mesh* bar = keep(s, barrier());
  Mesh* bale = keep(s, Primitives::box({4.0f, 2.6f, 3.0f}, rgb(0xf2c84b)));
  Mesh* ramp = keep(s, Primitives::wedge({4.0f, 3.0f, 8.0f}, rgb(0x6fa8dc)));
  Mesh* coin = keep(s, Primitives::cylinder(0.75f, 0.18f, 10, rgb(0xffd23f)));
  Mesh* runnerMesh = keep(s, runner());

  auto draw = [&](const Mesh* m, glm::mat4 world, glm::vec4 tint = glm::vec4(1.0f)) {
    l.meshes.push_back(eng::MeshDraw{m, world, tint});
  };
  for (int r = 0; r < repeats; ++r) {
    // Strip r covers 80 units from z0: the first runs from -20 to 60, centred on 20, and the next
    // starts at 60.
    const float z0 = -20.0f + r * length;
    const float zc = z0 + length / 2;
    draw(sand, at({0, 0, zc}));
    // Edges at 3 and 9 on both sides bound three lanes 6 wide, centred on -6, 0 and 6, where the
    // obstacles below stand.
    draw(edge, at({-3.0f, 0.06f, zc}));
    draw(edge, at({3.0f, 0.06f, zc}));
    draw(edge, at({-9.0f, 0.06f, zc}));
    draw(edge, at({9.0f, 0.06f, zc}));
    for (int side = -1; side <= 1; side += 2) {
      // Grass 40 wide centred on 29 starts at 9, where the sand ends, and lies 0.02 lower.
      draw(r % 2 ? grassA : grassB, at({side * 29.0f, -0.02f, z0 + length / 4}));
      draw(r % 2 ? grassB : grassA, at({side * 29.0f, -0.02f, z0 + 3 * length / 4}));
      for (int k = 0; k < 4; ++k) {
        // The side term shifts the two roadsides 8 units apart, so their props do not line up.
        const float z = z0 + 10.0f + k * 20.0f + side * 4.0f;
        // The remainder scatters trees in a repeatable way, from 14 to 24 out in steps of 2.5: k =
        // 1, r = 0 gives 7 % 5 = 2, so 19.
        const float x = side * (14.0f + ((k * 7 + r * 3) % 5) * 2.5f);
        draw(tree, at({x, 0, z}, k * 47.0f + r * 13.0f, glm::vec3(0.9f + 0.1f * (k % 3))));
        draw(rock, at({side * 11.5f, 0.2f, z + 8.0f}, k * 30.0f, {1.2f, 0.7f, 1.0f}));
        draw(tuft, at({side * 10.5f, 0.4f, z + 3.0f}));
        draw(tuft, at({side * 12.5f, 0.4f, z - 4.0f}, 45.0f));
        draw(fence, at({side * 10.0f, 0.6f, z + 12.0f}));
      }
      draw(home, at({side * 24.0f, 0, z0 + 40.0f}, side * 30.0f));
    }
    draw(bar, at({-6.0f, 0, z0 + 42.0f}));
    draw(bale, at({6.0f, 1.3f, z0 + 55.0f}));
    draw(ramp, at({0.0f, 1.5f, z0 + 70.0f}));
    for (int c = 0; c < 6; ++c) {
      // The quarter turn about x acts first and stands the disc on its edge; the yaw then grows by
      // 25 degrees per coin, so the row shows different angles.
      draw(coin, glm::rotate(at({0.0f, 1.5f, z0 + 26.0f + c * 4.0f}, 20.0f + c * 25.0f),
                             glm::radians(90.0f), glm::vec3(1, 0, 0)));
    }
  }
  s->runner = {0.0f, 0.0f, 2.0f};
  draw(runnerMesh, at(s->runner, 0.0f, glm::vec3(0.9f)));
  l.shadows.push_back(eng::BlobShadow{s->runner, 1.4f});
  // This is the first strip's bale, at z0 + 55 = 35; bales in later strips get no shadow.
  l.shadows.push_back(eng::BlobShadow{{6.0f, 0.0f, 55.0f - 20.0f}, 3.0f});
}

// Elements are pushed back to front: each panel or background goes in before what lies on it.
void addTestInterface(eng::FrameDrawList* list, int width, int height) {
  const float w = static_cast<float>(width);
  eng::UiRect panel;
  panel.rect = {16, 16, w - 32, 72};
  panel.color = {0.1f, 0.12f, 0.2f, 0.55f};
  panel.shape = eng::UiShape::RoundedRect;
  panel.cornerRadius = 18;
  list->ui.push_back(panel);

  eng::UiText score;
  score.spans = eng::RichText::parse(
      "Score <color=yellow>12,480</color>  <color=#7CFC00>x3</color>", glm::vec4(1.0f));
  score.fontSize = 34;
  score.rect = {36, 16, w - 72, 72};
  score.vAlign = eng::VAlign::Middle;
  score.bold = true;
  score.shadowColor = {0, 0, 0, 0.6f};
  list->ui.push_back(score);

  // A power-up timer: a ring background and a radial fill three quarters full.
  eng::UiRect dial;
  dial.rect = {w - 116, 110, 96, 96};
  dial.shape = eng::UiShape::Circle;
  dial.color = {0.1f, 0.12f, 0.2f, 0.55f};
  list->ui.push_back(dial);
  // The push above stored a copy, so the same variable can be changed here and keeps its circle
  // shape. The fill is inset by 8 on each side, leaving a ring of background.
  dial.rect = {w - 108, 118, 80, 80};
  dial.color = {0.93f, 0.26f, 0.2f, 1.0f};
  dial.fillAmount = 0.75f;
  dial.fillMethod = eng::FillMethod::Radial;
  list->ui.push_back(dial);

  eng::UiRect bar;
  bar.rect = {24, static_cast<float>(height) - 60, w - 48, 24};
  bar.shape = eng::UiShape::RoundedRect;
  bar.cornerRadius = 12;
  bar.color = {0.1f, 0.12f, 0.2f, 0.55f};
  list->ui.push_back(bar);
  // The fill reuses the background's rectangle and corners; only the colour and the filled
  // fraction differ.
  bar.color = {0.25f, 0.6f, 1.0f, 1.0f};
  bar.fillAmount = 0.4f;
  list->ui.push_back(bar);

  eng::UiText hint;
  hint.spans = {eng::TextSpan{"Swipe to change lanes", glm::vec4(1.0f)}};
  hint.fontSize = 22;
  // The box ends at height - 70, 10 short of the bar's start at height - 60, and spans the full
  // width so the text centres on the screen.
  hint.rect = {0, static_cast<float>(height) - 110, w, 40};
  hint.hAlign = eng::HAlign::Center;
  hint.shadowColor = {0, 0, 0, 0.5f};
  list->ui.push_back(hint);
}

}  // namespace render_test
