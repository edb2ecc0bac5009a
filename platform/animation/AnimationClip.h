#pragma once
// A keyframed animation of a bone tree: per bone path (relative to the animator's
// object), local rotation keys (slerped) and position keys (lerped). Rotations are
// applied on top of the bone's rest rotation and positions are offsets from its rest
// position, so one clip fits bodies of different sizes. Before the first key and after
// the last one a channel holds its end value.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace eng {

struct RotationKey {
  float time;
  glm::quat value;
};

// What slerp works out from a pair of neighbouring rotation keys alone, kept with the clip so
// that sampling between them only interpolates (the result is slerp's to the last bit).
struct RotationSpan {
  glm::quat to;  // the later key, negated when that is the shorter way round
  float angle = 0.f;
  float sinAngle = 0.f;
  bool linear = false;  // keys so close that slerp blends them linearly
};

struct PositionKey {
  float time;
  glm::vec3 value;
};

struct BoneCurve {
  std::string path;
  std::vector<RotationKey> rotation;        // empty: the rotation is not animated
  std::vector<PositionKey> position;        // empty: the position is not animated
  std::vector<RotationSpan> rotationSpans;  // one per pair of rotation keys (see prepare)

  // Works out rotationSpans from the rotation keys (loading does this).
  void prepare();
};

class AnimationClip {
 public:
  std::string name;
  float length = 0.f;
  bool loop = false;
  std::vector<BoneCurve> bones;

  // The rotation keys sampled at `time` seconds (clamped to the keys).
  static glm::quat sampleRotation(const std::vector<RotationKey>& keys, float time);
  // The curve's rotation at `time`, as sampleRotation(curve.rotation, time) but with the
  // spans worked out by prepare() when it was called.
  static glm::quat sampleRotation(const BoneCurve& curve, float time);
  // The position keys sampled at `time` seconds (clamped to the keys).
  static glm::vec3 samplePosition(const std::vector<PositionKey>& keys, float time);

  // Reads a clip from its JSON form; null with `error` naming the file, the JSON
  // pointer and what was expected when the content is wrong.
  static std::shared_ptr<const AnimationClip> fromJson(const Json& j, const std::string& file,
                                                       const std::string& name, std::string& error);
  // Loads content/animations/<name>.clip.json.
  static std::shared_ptr<const AnimationClip> load(const std::string& name, std::string& error);
};

template <>
struct AssetKind<AnimationClip> {
  static constexpr const char* name = "AnimationClip";
};

}  // namespace eng
