/*
 * Joins the draw list builder to the GL renderer and runs both once per frame. Nothing is drawn
 * until setViewport has stored a positive size; render then refills the one list kept between
 * frames, lets the overlay append to it and submits it. A screenshot reads back what that drew, so
 * it needs an earlier render.
 */
#include "platform/render/SceneRenderSystem.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace eng {

SceneRenderSystem::SceneRenderSystem(Engine& engine, std::unique_ptr<Renderer> renderer)
    : engine_(engine), renderer_(std::move(renderer)) {}

// The engine was given a raw pointer in create, so it is withdrawn before the object goes.
SceneRenderSystem::~SceneRenderSystem() { engine_.removeSystem(this); }

std::unique_ptr<SceneRenderSystem> SceneRenderSystem::create(Engine& engine, std::string* error) {
  std::unique_ptr<Renderer> renderer = Renderer::create(error);
  if (!renderer) return nullptr;
  std::unique_ptr<SceneRenderSystem> system(new SceneRenderSystem(engine, std::move(renderer)));
  engine.addSystem(system.get());
  return system;
}

void SceneRenderSystem::setViewport(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::warn("SceneRenderSystem: ignoring a viewport of " + std::to_string(width) + " x " +
              std::to_string(height) + " pixels");
    return;
  }
  width_ = width;
  height_ = height;
}

void SceneRenderSystem::render() {
  // A minimised window has no size; nothing is drawn until it returns.
  if (width_ <= 0 || height_ <= 0) return;
  scene_.build(engine_, list_, width_, height_);
  if (overlay_.shown()) overlay_.append(list_, width_, height_);
  renderer_->render(list_, width_, height_);
  // These counts include the overlay's own items, which were appended before the list was
  // submitted.
  overlay_.frameDrawn(renderer_->stats().drawCalls, renderer_->stats().triangles);
  drawn_ = true;
}

bool SceneRenderSystem::screenshot(const std::string& path, std::string* error) const {
  if (!drawn_) {
    if (error) *error = "no frame has been drawn yet (set the viewport and run a frame first)";
    return false;
  }
  return renderer_->readPixels().savePng(path, error);
}

}  // namespace eng
