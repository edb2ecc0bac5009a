#pragma once
// What one engine's scene has to draw: the mesh renderers, shadow casters and render settings
// that are enabled on active objects (they list themselves in onEnable and leave in onDisable,
// so parked pool copies cost nothing), and the shared primitive and model meshes. Made on first
// use.
#include <cstdint>
#include <vector>

#include "platform/render/MeshCache.h"
#include "platform/render/ModelCache.h"

namespace eng {

class BlobShadowCaster;
class Camera;
class Engine;
class MeshRenderer;
class RenderSettings;

class RenderRegistry {
 public:
  RenderRegistry(const RenderRegistry&) = delete;
  RenderRegistry& operator=(const RenderRegistry&) = delete;

  // The registry of `engine`, made on first use.
  static RenderRegistry& of(const Engine& engine);
  // The registry of `engine` if anything ever registered there.
  static RenderRegistry* find(const Engine& engine);

  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<BlobShadowCaster*>& shadowCasters() const { return casters_; }
  // Enabled settings, in the order they were enabled (the first one is used).
  const std::vector<RenderSettings*>& settings() const { return settings_; }
  // Enabled cameras, in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  MeshCache& meshes() { return meshes_; }
  ModelCache& models() { return models_; }

  // Listing, called by the components themselves (adding twice or removing an unlisted one
  // does nothing).
  void add(MeshRenderer* r);
  void remove(MeshRenderer* r);
  void add(BlobShadowCaster* c);
  void remove(BlobShadowCaster* c);
  void add(RenderSettings* s);
  void remove(RenderSettings* s);
  void add(Camera* c);
  void remove(Camera* c);

 private:
  RenderRegistry() = default;
  // The item keeps its place in the list (registrySlot_, -1 when unlisted).
  template <class T>
  static void insert(std::vector<T*>& list, T* item);
  // Swap-and-pop keeps removal constant time; the moved item learns its new place.
  template <class T>
  static void erase(std::vector<T*>& list, T* item);

  std::vector<MeshRenderer*> renderers_;
  std::vector<BlobShadowCaster*> casters_;
  std::vector<RenderSettings*> settings_;
  std::vector<Camera*> cameras_;
  MeshCache meshes_;
  ModelCache models_;
};

}  // namespace eng
