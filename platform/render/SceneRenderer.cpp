#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ShaderGlobals.h"
#include "platform/log/Log.h"
#include "platform/render/BlobShadowCaster.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiSystem.h"

namespace eng {
namespace {

constexpr const char* kMainCamera = "Main Camera";

// A camera the world can be drawn through (over-interface cameras only draw their models).
bool usable(const Camera* c) { return c && c->isActiveAndEnabled() && !c->overInterface; }

// The first enabled camera below `o`, depth first, active objects only.
Camera* firstCameraIn(GameObject& o) {
  // An inactive object ends the search of its whole branch.
  if (!o.activeInHierarchy()) return nullptr;
  if (Camera* c = o.getComponent<Camera>(); usable(c)) return c;
  for (Transform* child : o.transform().children())
    if (Camera* c = firstCameraIn(*child->gameObject())) return c;
  return nullptr;
}

// Compares squared column lengths and takes one root at the end: axis scales 1, 2 and 3 give 1, 4
// and 9, so the result is 3. Multiplying a bounding radius by it covers a mesh stretched unevenly
// along its axes.
float largestScale(const glm::mat4& m) {
  const float sx = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
  const float sy = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
  const float sz = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
  return std::sqrt(std::max(sx, std::max(sy, sz)));
}

}  // namespace

SceneRenderer::SceneRenderer()
    : horizontalKey_("horizontalBendSize"),
      verticalKey_("verticalBendSize"),
      forwardKey_("forwardBendSize"),
      forwardBiasKey_("forwardBendBias"),
      cameraOffsetKey_("cameraBendOffset") {}

Camera* SceneRenderer::chooseCamera(Engine& engine) {
  // The choice is kept while it stays usable; looking again walks the active scene.
  if (Camera* c = camera_.get(); usable(c)) return c;
  // Cleared first because the loop over the roots runs only while no camera is set. The object
  // found by name wins, then the first usable camera in root order.
  camera_ = nullptr;
  if (GameObject* main = engine.find(kMainCamera))
    if (Camera* c = main->getComponent<Camera>(); usable(c)) camera_ = c;
  for (size_t i = 0; !camera_.get() && i < engine.roots().size(); ++i)
    if (Camera* c = firstCameraIn(*engine.roots()[i])) camera_ = c;
  return camera_.get();
}

void SceneRenderer::fillCamera(Engine& engine, FrameDrawList& out, int width, int height) {
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  Camera* cam = chooseCamera(engine);
  if (!cam) {
    // Warns once per spell without a camera; finding one clears the flag, so losing it again is
    // reported again.
    if (!reportedNoCamera_) {
      reportedNoCamera_ = true;
      Log::warn("SceneRenderer: the scene has no enabled Camera; looking from the origin along +z");
    }
    eye_ = glm::vec3(0.0f);
    forward_ = glm::vec3(0.0f, 0.0f, 1.0f);
    out.camera.view = makeView(eye_, forward_);
    out.camera.projection = makePerspective(60.0f, aspect, 0.3f, 1000.0f);
    drawDistance_ = std::min(out.fog.end, 1000.0f);
    return;
  }
  reportedNoCamera_ = false;
  const Transform& t = cam->transform();
  eye_ = t.position();
  forward_ = t.forward();
  out.camera.view = cam->view();
  out.camera.projection = cam->projection(aspect);
  // The nearer limit wins: a fog end of 200 with a far clip of 1000 culls at 200.
  drawDistance_ = std::min(out.fog.end, cam->farClip);
}

// The first match in registry order wins. Null means there is no overlay pass, so no layer is
// taken from the world.
Camera* SceneRenderer::overlayCamera(RenderRegistry* registry) const {
  if (!registry) return nullptr;
  for (Camera* c : registry->cameras())
    if (c->overInterface && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void SceneRenderer::fillOverlay(const Camera& cam, FrameDrawList& out, int width,
                                int height) const {
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  out.overlay.active = true;
  out.overlay.camera.view = cam.view();
  out.overlay.camera.projection = cam.projection(aspect);
}

void SceneRenderer::addOverlayMesh(MeshRenderer& r, FrameDrawList& out) const {
  // A handful of menu models: no culling, the camera's clip planes do that.
  const Mesh* mesh = r.mesh();
  if (!mesh) return;
  const glm::mat4& objectToWorld = r.transform().localToWorld();
  MeshDraw& draw = out.overlay.meshes.emplace_back();
  draw.mesh = mesh;
  draw.world = objectToWorld;
  // The offset is in object space, so the whole matrix turns and scales it. Only the translation
  // column is replaced, which leaves the mesh's rotation and scale alone.
  draw.world[3] = objectToWorld * glm::vec4(r.offset, 1.0f);
  draw.tint = r.drawTint();
}

void SceneRenderer::fillBend(FrameDrawList& out) const {
  const auto& globals = ShaderGlobals::all();
  // A global that has not been set reads as 0, so a missing bend size bends nothing.
  auto read = [&](const std::string& key) {
    auto it = globals.find(key);
    return it == globals.end() ? 0.0f : it->second;
  };
  out.bend.horizontal = read(horizontalKey_);
  out.bend.vertical = read(verticalKey_);
  out.bend.forward = read(forwardKey_);
  out.bend.forwardBias = read(forwardBiasKey_);
  out.bend.cameraOffset = read(cameraOffsetKey_);
}

void SceneRenderer::fillPlanes(const CameraMatrices& camera) {
  // Each side of the clip volume (-w <= x, y <= w) is a plane of the view-projection's rows.
  const glm::mat4 m = camera.projection * camera.view;
  // glm indexes the column first, so each of these vectors gathers one row across the four
  // columns.
  const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 y(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
  const glm::vec4 sides[4] = {w + x, w - x, w + y, w - y};
  for (int i = 0; i < 4; ++i) {
    // Dividing by the normal's length turns the plane product into a true distance, which visible
    // can compare with a radius. The near and far planes are left out because visible tests depth
    // and distance itself.
    const float len = glm::length(glm::vec3(sides[i]));
    planes_[i] = len > 1e-12f ? sides[i] / len : glm::vec4(0, 0, 0, 1);  // degenerate: keeps all
  }
}

bool SceneRenderer::visible(const glm::vec3& centre, float radius, const WorldBend& bend) const {
  if (glm::dot(centre - eye_, forward_) < -radius) return false;
  // Bend the centre as the shader bends vertices, so the distance is the one the fog sees.
  const float ahead = std::max(0.0f, centre.z - (eye_.z + bend.cameraOffset));
  const float beyond = std::max(0.0f, ahead - bend.forwardBias);
  const glm::vec3 bent =
      centre + glm::vec3(bend.horizontal * ahead * ahead, bend.vertical * ahead * ahead,
                         bend.forward * beyond * beyond);
  // Points of the sphere bend by up to size * (2 * ahead * radius + radius^2) more or less than
  // its centre, so the bent object lies within that much more of the bent centre. (A long piece
  // of ground whose centre bends far away still reaches the camera with its near end.)
  const float sizes = std::abs(bend.horizontal) + std::abs(bend.vertical) + std::abs(bend.forward);
  const float bentRadius = radius + sizes * (2.0f * ahead * radius + radius * radius);
  const float reach = drawDistance_ + bentRadius;
  const glm::vec3 d = bent - eye_;
  if (glm::dot(d, d) > reach * reach) return false;
  for (const glm::vec4& p : planes_)
    if (glm::dot(glm::vec3(p), bent) + p.w < -bentRadius) return false;
  return true;
}

bool SceneRenderer::tooClose(const glm::vec3& centre, float radius, const MeshRenderer& r,
                             const Mesh& mesh, const glm::mat4& meshToWorld) const {
  const Camera* cam = camera_.get();
  if (!cam || cam->hideCloserThan <= 0.0f) return false;
  const float toCentre = glm::distance(centre, eye_);
  const bool wholly = toCentre + radius < cam->hideCloserThan;
  // Twice the near plane's distance reaches past its corners at any field of view up to 90
  // degrees and any shape of window.
  const float nearReach = 2.0f * std::max(cam->nearClip, 0.0f);
  bool passed = false;
  if (!wholly && toCentre < radius + nearReach && !mesh.bounds.empty()) {
    // The eye inside the mesh's box, or nearer to it than the near plane: the camera is passing
    // through it, and drawn it would cover the picture with its inside.
    const glm::vec3 local = glm::vec3(glm::inverse(meshToWorld) * glm::vec4(eye_, 1.0f));
    const glm::vec3 nearest = glm::clamp(local, mesh.bounds.min, mesh.bounds.max);
    passed = glm::distance(glm::vec3(meshToWorld * glm::vec4(nearest, 1.0f)), eye_) < nearReach;
  }
  if (!wholly && !passed) return false;
  return !r.transform().isChildOf(&cam->transform());
}

void SceneRenderer::build(Engine& engine, FrameDrawList& out, int width, int height) {
  // Everything is looked at where it is at the frame's time: what the fixed steps move sits
  // between its last two steps' poses until the draw list is made (every path below reads the
  // same world matrices: meshes, instanced or not, bones, shadows, the over-interface models).
  struct Shown {
    DrawnPoses& poses;
    explicit Shown(DrawnPoses& p) : poses(p) { poses.show(); }
    ~Shown() { poses.restore(); }
  } shown(engine.drawnPoses());
  out.clearItems();
  visited_ = 0;
  culled_ = 0;
  RenderRegistry* registry = RenderRegistry::find(engine);

  RenderSettings* settings = nullptr;
  if (registry && !registry->settings().empty()) {
    settings = registry->settings().front();
    if (registry->settings().size() > 1 && !reportedTwoSettings_) {
      reportedTwoSettings_ = true;
      Log::warn("SceneRenderer: " + std::to_string(registry->settings().size()) +
                " RenderSettings are enabled; using the one on '" + settings->gameObject()->name() +
                "'");
    }
  }
  if (settings) {
    settings->apply(out);
  } else {
    RenderSettings::applyDefaults(out);
  }
  fillCamera(engine, out, width, height);
  fillPlanes(out.camera);
  fillBend(out);
  Camera* over = overlayCamera(registry);
  Camera* world = camera_.get();
  // What the world pass draws: the world camera's layers, less those shown over the interface.
  auto inWorld = [&](const GameObject& o) {
    const int layer = o.layer();
    return (!world || world->seesLayer(layer)) && !(over && over->seesLayer(layer));
  };
  if (over) fillOverlay(*over, out, width, height);

  if (registry) {
    for (MeshRenderer* r : registry->renderers()) {
      if (!r->visible) continue;
      if (over && over->seesLayer(r->gameObject()->layer())) {
        addOverlayMesh(*r, out);
        continue;
      }
      if (!inWorld(*r->gameObject())) continue;
      ++visited_;
      const Mesh* mesh = r->mesh();
      if (!mesh) continue;
      const glm::mat4& objectToWorld = r->transform().localToWorld();
      const glm::vec3 centre = glm::vec3(objectToWorld * glm::vec4(r->boundsCenter(), 1.0f));
      const float radius = r->boundsRadius() * largestScale(objectToWorld);
      glm::mat4 meshToWorld = objectToWorld;
      meshToWorld[3] = objectToWorld * glm::vec4(r->offset, 1.0f);
      if (!visible(centre, radius, out.bend) || tooClose(centre, radius, *r, *mesh, meshToWorld)) {
        ++culled_;
        continue;
      }
      MeshDraw& draw = out.meshes.emplace_back();
      draw.mesh = mesh;
      draw.world = meshToWorld;
      draw.tint = r->drawTint();
    }
    for (BlobShadowCaster* c : registry->shadowCasters()) {
      if (!inWorld(*c->gameObject())) continue;
      const glm::vec3 p = c->transform().position();
      const glm::vec3 ground(p.x, c->groundY + c->yOffset, p.z);
      if (c->radius <= 0.0f || !visible(ground, c->radius, out.bend)) continue;
      out.shadows.push_back({ground, c->radius});
    }
  }

  if (ui_) {
    ui_->buildDrawItems(out.ui, &out.overlay.uiIndex, &out.spareSpans);
    out.uiSize = ui_->screenSize();
  }
}

}  // namespace eng
