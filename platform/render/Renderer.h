#pragma once
// OpenGL ES 3.0 renderer of a FrameDrawList. It owns GPU copies of the meshes it has drawn
// (cached by Mesh address and version), the fonts and their glyph atlas. Create it after a GL ES
// 3.0 context is current (AppWindow does that) and use it on that thread only.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/FrameDrawList.h"
#include "platform/render/PixelImage.h"

namespace eng {

// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;      // every draw call: sky, mesh groups, shadows, interface
  int meshDrawCalls = 0;  // instanced draws of meshes (one per distinct mesh and blend mode)
  int64_t triangles = 0;  // triangles submitted, all instances and passes counted
  int instances = 0;      // mesh draws drawn
  int meshUploads = 0;    // meshes uploaded to the GPU this frame
  // Time spent in render() on the GL calls, the driver's share of the frame: render() less the
  // sorting and batching between the calls, which is the game's own work.
  double glSeconds = 0;
};

class Renderer {
 public:
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds the shaders and loads the fonts; null with `error` set when the GL context cannot.
  // Missing fonts are logged and only disable text.
  static std::unique_ptr<Renderer> create(std::string* error);

  // Draws `list` into the current framebuffer of `width` x `height` pixels.
  void render(const FrameDrawList& list, int width, int height);
  // Costs of the last render().
  const RenderStats& stats() const;
  // Size in pixels of `text` (no markup; lines split at '\n') at `fontSize` pixels per em.
  glm::vec2 measureText(std::string_view text, float fontSize, bool bold = false) const;
  // Waits until the GPU has drawn everything submitted (for timing and tests).
  void finish();
  // The framebuffer as last rendered (call before swapping), rows top to bottom.
  PixelImage readPixels() const;
  // Frees the GPU copy of `mesh` now; otherwise copies are freed after a few seconds unused.
  void releaseMesh(const Mesh* mesh);
  // Number of meshes with GPU copies.
  size_t cachedMeshCount() const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
