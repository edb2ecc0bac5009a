/*
 * Turns clip JSON into checked AnimationClip objects and samples their keys at a given time.
 * Loading from a file and from parsed JSON both end in readClip, which reads the length before the
 * bones because key times are checked against it, and prepares each curve once its rotation keys
 * are in. Sampling finds the neighbouring keys by binary search and interpolates between them,
 * relying on the strictly ascending times that loading enforces.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <unordered_set>

#include "platform/animation/ClipJsonReader.h"
#include "platform/core/Transform.h"
#include "platform/scene_file/ContentError.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneReader.h"

namespace eng {

namespace {

// Index of the last key at or before `time` (keys are in ascending time).
template <class K>
size_t keyBefore(const std::vector<K>& keys, float time) {
  // The search finds the first key later than the time, so a key exactly at the time counts as
  // before it: with keys at 0, 0.5 and 1, time 0.5 gives index 1. A time before the first key also
  // gives 0, which is why callers compare against that key's time as well.
  auto it = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const K& k) { return t < k.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Appends the checked keys to out, passing each vector through read to get the stored value. The
// steps after a failed check count on fail not returning, since they index the key without testing
// it again.
template <class K, class Read>
void readKeys(ClipJsonReader& r, const Json& j, float length, std::vector<K>& out, Read read) {
  if (!j.is_array() || j.empty()) r.fail("a non-empty array of keys [time, [x, y, z]]");
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    r.push(std::to_string(i));
    const Json& key = j[i];
    if (!key.is_array() || key.size() != 2) r.fail("a key [time, [x, y, z]]");
    r.push("0");
    if (!key[0].is_number()) r.fail("a time in seconds");
    float time = key[0].get<float>();
    // The small tolerance lets a last key rounded slightly past the length through: with length
    // 0.3333, a key at 0.33335 is accepted.
    if (time < 0.f || time > length + 1e-4f)
      r.fail("a time from 0 to the clip's length (" + std::to_string(length) + ")");
    // Equal times would make the interpolation divide by zero, and descending ones would break the
    // binary search.
    if (!out.empty() && time <= out.back().time) r.fail("a time later than the previous key's");
    r.pop();
    r.push("1");
    out.push_back({time, read(r.vec3(key[1]))});
    r.pop();
    r.pop();
  }
}

std::shared_ptr<const AnimationClip> readClip(ClipJsonReader& r, const Json& j,
                                              const std::string& name) {
  if (!j.is_object()) r.fail("an object with \"length\" and \"bones\"");
  r.checkKeys(j, {"name", "length", "loop", "bones"});
  auto clip = std::make_shared<AnimationClip>();
  clip->name = r.string(j, "name", name, false);
  // A missing name falls back to the expected one, so only a name that is present and different
  // fails here.
  if (clip->name != name) {
    r.push("name");
    r.fail("the file's own name \"" + name + "\"");
  }
  clip->length = r.number(j, "length", 0.f, true);
  // Written as a negated comparison so that NaN would be refused too.
  if (!(clip->length > 0.f)) {
    r.push("length");
    r.fail("a length in seconds greater than 0");
  }
  clip->loop = r.boolean(j, "loop", false);
  if (!j.contains("bones")) r.fail("a member \"bones\"");
  const Json& bones = j["bones"];
  r.push("bones");
  if (!bones.is_array()) r.fail("an array of bones");
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < bones.size(); ++i) {
    r.push(std::to_string(i));
    const Json& b = bones[i];
    if (!b.is_object()) r.fail("a bone {\"path\": ..., \"rotation\": [...], \"position\": [...]}");
    r.checkKeys(b, {"path", "rotation", "position"});
    BoneCurve curve;
    curve.path = r.string(b, "path", "", true);
    // Two curves for one path would drive the same bone, the later overwriting the earlier.
    if (!seen.insert(curve.path).second) {
      r.push("path");
      r.fail("a bone path not already listed in this clip");
    }
    if (b.contains("rotation")) {
      r.push("rotation");
      readKeys(r, b["rotation"], clip->length, curve.rotation,
               [](const glm::vec3& degrees) { return eulerDegrees(degrees); });
      r.pop();
    }
    if (b.contains("position")) {
      r.push("position");
      readKeys(r, b["position"], clip->length, curve.position,
               [](const glm::vec3& v) { return v; });
      r.pop();
    }
    curve.prepare();
    clip->bones.push_back(std::move(curve));
    r.pop();
  }
  r.pop();
  return clip;
}

}  // namespace

glm::quat AnimationClip::sampleRotation(const std::vector<RotationKey>& keys, float time) {
  if (keys.empty()) return glm::quat(1.f, 0.f, 0.f, 0.f);
  size_t i = keyBefore(keys, time);
  // Covers a time at or before the first key, at or past the last one, and exactly on a key, so
  // the code below has two distinct keys to divide between.
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
  const RotationKey& a = keys[i];
  const RotationKey& b = keys[i + 1];
  // With keys at 1 and 3 seconds, time 1.5 gives a blend factor of 0.25.
  return glm::slerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

void BoneCurve::prepare() {
  rotationSpans.clear();
  for (size_t i = 0; i + 1 < rotation.size(); ++i) {
    // The first half of glm::slerp, which depends on the two keys only.
    const glm::quat& x = rotation[i].value;
    RotationSpan s;
    s.to = rotation[i + 1].value;
    float cosTheta = glm::dot(x, s.to);
    // A quaternion and its negative are the same rotation, so a negative dot product means the
    // other sign is nearer: -0.5 becomes 0.5, and the angle between the quaternions drops from 120
    // to 60 degrees.
    if (cosTheta < 0.f) {
      s.to = -s.to;
      cosTheta = -cosTheta;
    }
    // Near a cosine of 1 the sine approaches 0 and could not serve as a divisor, so angle and
    // sinAngle stay unset for such a pair.
    s.linear = cosTheta > 1.f - glm::epsilon<float>();
    if (!s.linear) {
      s.angle = std::acos(cosTheta);
      s.sinAngle = std::sin(s.angle);
    }
    rotationSpans.push_back(s);
  }
}

glm::quat AnimationClip::sampleRotation(const BoneCurve& curve, float time) {
  const std::vector<RotationKey>& keys = curve.rotation;
  if (keys.empty()) return glm::quat(1.f, 0.f, 0.f, 0.f);
  // Three keys need two spans; any other count means prepare has not run for these keys, and the
  // plain version is used. Only the count is compared, so changing key values in place calls for
  // another prepare.
  if (curve.rotationSpans.size() + 1 != keys.size()) return sampleRotation(keys, time);
  size_t i = keyBefore(keys, time);
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
  const RotationSpan& s = curve.rotationSpans[i];
  const float a = (time - keys[i].time) / (keys[i + 1].time - keys[i].time);
  if (s.linear) return glm::slerp(keys[i].value, keys[i + 1].value, a);
  // The second half of glm::slerp.
  return (std::sin((1.f - a) * s.angle) * keys[i].value + std::sin(a * s.angle) * s.to) /
         s.sinAngle;
}

glm::vec3 AnimationClip::samplePosition(const std::vector<PositionKey>& keys, float time) {
  if (keys.empty()) return glm::vec3(0.f);
  size_t i = keyBefore(keys, time);
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
  const PositionKey& a = keys[i];
  const PositionKey& b = keys[i + 1];
  return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

std::shared_ptr<const AnimationClip> AnimationClip::fromJson(const Json& j, const std::string& file,
                                                             const std::string& name,
                                                             std::string& error) {
  return readAnimationJson<AnimationClip>(
      j, file, error, [&](ClipJsonReader& r, const Json& json) { return readClip(r, json, name); });
}

std::shared_ptr<const AnimationClip> AnimationClip::load(const std::string& name,
                                                         std::string& error) {
  return loadAnimationFile<AnimationClip>(
      "animations/" + name + ".clip.json", error,
      [&](ClipJsonReader& r, const Json& json) { return readClip(r, json, name); });
}

}  // namespace eng
