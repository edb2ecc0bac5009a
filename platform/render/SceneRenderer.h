#pragma once
// Turns one engine's scene into the frame's draw list: the camera ("Main Camera", else the first
// enabled Camera), light, sky and fog from the RenderSettings, the world bend from the shader
// globals, every visible mesh renderer that may be seen and the blob shadows; the interface
// system, when given, adds its items. Only enabled renderers on active objects are visited, and
// in steady state a build allocates nothing (the list keeps its capacity). Renderers on the
// layers of an enabled over-interface camera go to the overlay pass instead of the world.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameDrawList.h"

namespace eng {

class Engine;
class MeshRenderer;
class RenderRegistry;
class UiSystem;

class SceneRenderer {
 public:
  SceneRenderer();

  // Fills `out` for a framebuffer of `width` x `height` pixels (its per-frame lists are cleared
  // first; capacity is kept).
  void build(Engine& engine, FrameDrawList& out, int width, int height);
  // The interface whose items are appended after the world (null for none).
  void setUiSystem(UiSystem* ui) { ui_ = ui; }

  // The camera the last build looked through (null when the scene had none).
  Camera* camera() const { return camera_.get(); }
  // Forgets the chosen camera so the next build looks for "Main Camera" again.
  void resetCamera() { camera_ = nullptr; }
  // Renderers visited and culled by the last build.
  int visitedCount() const { return visited_; }
  int culledCount() const { return culled_; }

 private:
  Camera* chooseCamera(Engine& engine);
  void fillCamera(Engine& engine, FrameDrawList& out, int width, int height);
  void fillBend(FrameDrawList& out) const;
  // The first enabled over-interface camera, or null.
  Camera* overlayCamera(RenderRegistry* registry) const;
  void fillOverlay(const Camera& cam, FrameDrawList& out, int width, int height) const;
  void addOverlayMesh(MeshRenderer& r, FrameDrawList& out) const;
  // Keeps the frustum's side planes of `camera` for visible().
  void fillPlanes(const CameraMatrices& camera);
  // True when a sphere at world `centre` can be seen: not behind the camera and, once bent, not
  // beyond the fog's end nor wholly outside the frustum's sides.
  bool visible(const glm::vec3& centre, float radius, const WorldBend& bend) const;
  // True, for a camera with a hideCloserThan, when the mesh is not the camera's own and lies
  // wholly within that distance of the eye or is being passed through by the eye.
  bool tooClose(const glm::vec3& centre, float radius, const MeshRenderer& r, const Mesh& mesh,
                const glm::mat4& meshToWorld) const;

  UiSystem* ui_ = nullptr;
  Ref<Camera> camera_;
  bool reportedNoCamera_ = false;
  bool reportedTwoSettings_ = false;
  glm::vec3 eye_{0.0f};
  glm::vec3 forward_{0.0f, 0.0f, 1.0f};
  float drawDistance_ = 0.0f;
  // Left, right, bottom and top planes of the view (normal inwards, unit length, in .xyz).
  glm::vec4 planes_[4];
  int visited_ = 0;
  int culled_ = 0;
  // Names of the bend globals, made once so that reading them allocates nothing.
  std::string horizontalKey_, verticalKey_, forwardKey_, forwardBiasKey_, cameraOffsetKey_;
};

}  // namespace eng
