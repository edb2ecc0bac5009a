/*
 * Looks up a loader by asset kind and keeps what it returns under (kind, name), so that later
 * loads share one object until clearCache() empties the map.
 */
#include "platform/scene_file/AssetLoaders.h"

#include <map>

namespace eng {

namespace {
// A function-local static is built on first use, so add() also works when called during static
// initialisation.
std::map<std::string, AssetLoaders::Loader>& loaders() {
  static std::map<std::string, AssetLoaders::Loader> m;
  return m;
}
std::map<std::pair<std::string, std::string>, std::shared_ptr<const void>>& cache() {
  static std::map<std::pair<std::string, std::string>, std::shared_ptr<const void>> m;
  return m;
}
}  // namespace

void AssetLoaders::add(const std::string& kind, Loader loader) {
  loaders()[kind] = std::move(loader);
}

std::shared_ptr<const void> AssetLoaders::load(const std::string& kind, const std::string& name,
                                               std::string& error) {
  auto key = std::make_pair(kind, name);
  if (auto it = cache().find(key); it != cache().end()) return it->second;
  auto l = loaders().find(kind);
  if (l == loaders().end()) {
    error = "no loader for assets of kind " + kind;
    return nullptr;
  }
  auto asset = l->second(name, error);
  // A failed load is not kept, so the next request runs the loader again.
  if (asset) cache()[key] = asset;
  return asset;
}

void AssetLoaders::clearCache() { cache().clear(); }

}  // namespace eng
