#pragma once
// Maps state names to clips with a playback speed and a loop flag, and names the state
// an animator starts in. Loaded by name from content/animations/<name>.controller.json.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/FieldCodec.h"

namespace eng {

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1.f;
  bool loop = false;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorState> states;
  int defaultState = 0;

  // Index of the state with this name, or -1.
  int findState(std::string_view stateName) const;

  // Reads a controller from its JSON form, loading its clips by name; null with
  // `error` naming the file, the JSON pointer and what was expected.
  static std::shared_ptr<const AnimatorController> fromJson(const Json& j, const std::string& file,
                                                            const std::string& name,
                                                            std::string& error);
  // Loads content/animations/<name>.controller.json.
  static std::shared_ptr<const AnimatorController> load(const std::string& name,
                                                        std::string& error);
};

template <>
struct AssetKind<AnimatorController> {
  static constexpr const char* name = "AnimatorController";
};

// Registers the "AnimationClip" and "AnimatorController" asset loaders (called with the
// engine's types).
void registerAnimationAssets();

}  // namespace eng
