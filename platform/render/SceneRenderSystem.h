#pragma once
// Draws one engine's scene every frame in the render phase: builds the draw list with a
// SceneRenderer and hands it to the GL ES renderer at the drawable size the application set.
// Create it after the window (its GL context must be current) and destroy it before the engine.
#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/render/FrameDrawList.h"
#include "platform/render/FrameOverlay.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"

namespace eng {

class Engine;
class UiSystem;

class SceneRenderSystem : public EngineSystem {
 public:
  ~SceneRenderSystem() override;
  SceneRenderSystem(const SceneRenderSystem&) = delete;
  SceneRenderSystem& operator=(const SceneRenderSystem&) = delete;

  // Makes the renderer and adds the system to `engine`; null with `error` set when the GL
  // context cannot run the renderer.
  static std::unique_ptr<SceneRenderSystem> create(Engine& engine, std::string* error);

  // The framebuffer size in pixels to draw at (the window's drawable size).
  void setViewport(int width, int height);
  // The interface drawn over the world (null for none).
  void setUiSystem(UiSystem* ui) { scene_.setUiSystem(ui); }

  // Builds and draws the frame (the engine calls this after LateUpdate).
  void render() override;

  // Costs of the last frame drawn.
  const RenderStats& stats() const { return renderer_->stats(); }
  // Writes the frame just drawn to a PNG (call before the window swaps); false with `error`
  // set when nothing was drawn yet or the file cannot be written.
  bool screenshot(const std::string& path, std::string* error) const;

  // The draw list of the last frame.
  const FrameDrawList& lastFrame() const { return list_; }
  SceneRenderer& sceneRenderer() { return scene_; }
  // The frame overlay (F3), drawn over the interface while it is shown.
  FrameOverlay& overlay() { return overlay_; }
  Renderer& renderer() { return *renderer_; }

 private:
  SceneRenderSystem(Engine& engine, std::unique_ptr<Renderer> renderer);

  Engine& engine_;
  std::unique_ptr<Renderer> renderer_;
  SceneRenderer scene_;
  FrameDrawList list_;
  FrameOverlay overlay_;
  int width_ = 0;
  int height_ = 0;
  bool drawn_ = false;
};

}  // namespace eng
