#pragma once
// Named assets that fields refer to by name (sound clips, animation controllers).
// Each kind registers a loader; loaded assets are cached and shared.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class AssetLoaders {
 public:
  // A loader returns the asset, or null with `error` saying what is wrong.
  using Loader =
      std::function<std::shared_ptr<const void>(const std::string& name, std::string& error)>;
  static void add(const std::string& kind, Loader loader);
  // Cached load; null with `error` set when the kind is unknown or the loader failed.
  static std::shared_ptr<const void> load(const std::string& kind, const std::string& name,
                                          std::string& error);
  static void clearCache();
};

}  // namespace eng
