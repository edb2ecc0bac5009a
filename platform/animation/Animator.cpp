/*
 * Poses bones from an animator controller by writing local transforms once per late update. bind()
 * resolves each state's curves to shared bone entries and records their rest pose; play() and
 * crossFade() only set which playback runs, and evaluate() advances the clocks and writes the
 * result. One running state goes straight to the bones through applyState(), while a cross-fade
 * samples both states into pose buffers and mixes them. bound_ remembers which controller the
 * bindings belong to, so assigning the public controller field directly leads to a rebind at the
 * next play, cross-fade or update.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/scene_file/AssetLoaders.h"

namespace eng {

namespace {
// currentState() returns a reference, so the empty answer needs an object that outlives the call.
const std::string kNoState;
}

// The operation registered as "setController" is the by-name loader, which takes an asset name
// rather than a pointer.
void Animator::describe(TypeBuilder<Animator>& b) {
  b.field<&Animator::controller>("controller")
      .field<&Animator::speed>("speed")
      .field<&Animator::applyRootMotion>("applyRootMotion")
      .op<&Animator::Play>("Play")
      .op<&Animator::rebind>("rebind")
      .op<&Animator::setSpeed>("setSpeed")
      .op<&Animator::loadController>("setController")
      .afterCopy<&Animator::restPoseFrom>();
}

// Walks the source's bindings, not this animator's, and maps each bone to its copy. Only
// transforms are written here; a later bind() on the copy then records them as its rest pose.
void Animator::restPoseFrom(const Animator& source, const RefRemap& remap) {
  for (const Binding& b : source.bindings_) {
    auto* bone = static_cast<GameObject*>(remap.lookup(b.bone.get()));
    if (!bone) continue;  // a bone outside the copied tree keeps what it has
    bone->transform().setLocalPosition(b.restPosition);
    bone->transform().setLocalRotation(b.restRotation);
  }
}

void Animator::awake() {
  bind();
  enterDefaultState();
}

// Inner lists and clip infos are indexed like controller->states, so one entry is added per state
// even when none of its bones exist. Channels point into the controller's clips and are valid only
// while that controller is alive.
void Animator::bind() {
  bindings_.clear();
  stateChannels_.clear();
  clipInfos_.clear();
  // Set before the early return so that a null controller also counts as bound and does not cause
  // a rebind every update.
  bound_ = controller.get();
  if (!controller) return;
  std::unordered_map<std::string, int> byPath;
  for (const AnimatorState& s : controller->states) {
    std::vector<Channel>& channels = stateChannels_.emplace_back();
    for (const BoneCurve& curve : s.clip->bones) {
      auto it = byPath.find(curve.path);
      if (it == byPath.end()) {
        // -1 is cached too, so a path missing from the tree is searched for once, however many
        // states use it.
        int index = -1;
        if (GameObject* g = gameObject()->findChild(curve.path)) {  // a missing bone is skipped
          index = static_cast<int>(bindings_.size());
          // Whatever pose the bone has now becomes its rest pose, which is why rebinding restores
          // the old one first.
          bindings_.push_back({g, g->transform().localPosition(), g->transform().localRotation()});
        }
        it = byPath.emplace(curve.path, index).first;
      }
      if (it->second >= 0 && (!curve.rotation.empty() || !curve.position.empty()))
        channels.push_back({it->second, &curve});  // a missing bone is skipped
    }
    clipInfos_.push_back({s.clip->name, s.clip->length});
  }
  currentPose_.assign(bindings_.size(), Pose{});
  previousPose_.assign(bindings_.size(), Pose{});
}

void Animator::restorePose() {
  for (const Binding& b : bindings_) {
    if (GameObject* g = b.bone.get()) {
      g->transform().setLocalPosition(b.restPosition);
      g->transform().setLocalRotation(b.restRotation);
    }
  }
}

// Without a controller the state is -1, which makes evaluate() leave the bones alone.
void Animator::enterDefaultState() {
  current_ = {controller ? controller->defaultState : -1, 0};
  fading_ = false;
  fresh_ = true;
}

void Animator::rebind() {
  restorePose();
  bind();
  enterDefaultState();
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  // Must come before bind(), which clears the bindings holding the old rest pose and would
  // otherwise record a half-played pose as rest.
  restorePose();
  controller = std::move(c);
  bind();
  enterDefaultState();
}

void Animator::loadController(const std::string& name) {
  std::string error;
  auto asset = AssetLoaders::load(AssetKind<AnimatorController>::name, name, error);
  if (!asset) {
    Log::warn("Animator: cannot use controller \"" + name + "\": " + error);
    return;
  }
  // The loader returns an untyped pointer; the cast relies on the asset kind requested above.
  setController(std::static_pointer_cast<const AnimatorController>(asset));
}

bool Animator::layerOk(int layer, std::string_view state) const {
  if (layer == 0 || layer == -1) return true;
  Log::warn("Animator: layer " + std::to_string(layer) + " does not exist (playing \"" +
            std::string(state) + "\" on '" + gameObject()->name() + "'; only layer 0 does)");
  return false;
}

// Having no controller gives -1 silently; only an unknown name in an existing controller is
// logged.
int Animator::stateOrWarn(std::string_view state) const {
  int index = controller ? controller->findState(state) : -1;
  if (index < 0 && controller)
    Log::warn("Animator: no state \"" + std::string(state) + "\" in controller \"" +
              controller->name + "\" on '" + gameObject()->name() + "'");
  return index;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  if (!layerOk(layer, state)) return;
  if (bound_ != controller.get()) rebind();
  int index = stateOrWarn(state);
  if (index < 0) return;
  // Normalised time becomes seconds: 0.5 in a 2 s clip starts at 1 s.
  current_ = {index, static_cast<double>(normalizedTime) * controller->states[index].clip->length};
  fading_ = false;
  fresh_ = true;
}

void Animator::crossFade(std::string_view state, float normalizedTransitionDuration, int layer,
                         float normalizedTime) {
  if (!layerOk(layer, state)) return;
  if (bound_ != controller.get()) rebind();
  int index = stateOrWarn(state);
  if (index < 0) return;
  fadeDuration_ = 0;
  if (current_.state >= 0) {
    previous_ = current_;
    // Measured on the outgoing clip, so it is worked out before current_ is replaced: 0.25 of a 2
    // s clip fades over 0.5 s.
    fadeDuration_ = normalizedTransitionDuration * controller->states[current_.state].clip->length;
  }
  current_ = {index, static_cast<double>(normalizedTime) * controller->states[index].clip->length};
  fadeElapsed_ = 0;
  // A zero duration, or no state to fade from, switches at once; evaluate() can therefore divide
  // by fadeDuration_ whenever fading_ is set.
  fading_ = fadeDuration_ > 0;
  fresh_ = true;
}

const std::string& Animator::currentState() const {
  if (!controller || current_.state < 0) return kNoState;
  return controller->states[current_.state].name;
}

float Animator::normalizedTime() const {
  if (!controller || current_.state < 0) return 0.f;
  float length = controller->states[current_.state].clip->length;
  // Uses the unwrapped time, so 5 s into a 2 s clip gives 2.5.
  return length > 0.f ? static_cast<float>(current_.time / length) : 0.f;
}

bool Animator::hasState(std::string_view state) const {
  return controller && controller->findState(state) >= 0;
}

float Animator::clipTime(const Playback& p) const {
  const AnimatorState& s = controller->states[p.state];
  double length = s.clip->length;
  if (length <= 0) return 0.f;
  if (s.loop) {
    // fmod keeps the sign of its first argument, so playing backwards needs the shift: with a 2 s
    // clip, 5 becomes 1 and -0.5 becomes 1.5.
    double t = std::fmod(p.time, length);
    return static_cast<float>(t < 0 ? t + length : t);
  }
  return static_cast<float>(std::clamp(p.time, 0.0, length));
}

void Animator::samplePose(const Playback& p, std::vector<Pose>& out) const {
  // Only the flags are reset; old positions and rotations stay in the buffer and must not be read
  // unless their bit is set.
  for (Pose& pose : out) pose.has = 0;
  const float t = clipTime(p);
  for (const Channel& ch : stateChannels_[p.state]) {
    const BoneCurve& curve = *ch.curve;
    Pose& pose = out[ch.binding];
    if (!curve.rotation.empty()) {
      // Rest on the left applies the key within the bone's rest orientation.
      pose.rotation = bindings_[ch.binding].restRotation * AnimationClip::sampleRotation(curve, t);
      pose.has |= 2;
    }
    if (!curve.position.empty()) {
      pose.position =
          bindings_[ch.binding].restPosition + AnimationClip::samplePosition(curve.position, t);
      pose.has |= 1;
    }
  }
}

namespace {
// Sets only what changed, so that a still bone (a held last key) moves nothing below it.
void setIfChanged(Transform& t, const glm::vec3& position) {
  // Compares bits, not values, so the test is exact and has no tolerance.
  if (std::memcmp(&t.localPosition(), &position, sizeof position) != 0)
    t.setLocalPosition(position);
}
void setIfChanged(Transform& t, const glm::quat& rotation) {
  if (std::memcmp(&t.localRotation(), &rotation, sizeof rotation) != 0)
    t.setLocalRotation(rotation);
}
}  // namespace

// Bones for which this state has no channel are not touched.
void Animator::applyState(const Playback& p) {
  const float t = clipTime(p);
  for (const Channel& ch : stateChannels_[p.state]) {
    const Binding& b = bindings_[ch.binding];
    GameObject* bone = b.bone.get();
    if (!bone) continue;
    const BoneCurve& curve = *ch.curve;
    Transform& tr = bone->transform();
    if (!curve.position.empty())
      setIfChanged(tr, b.restPosition + AnimationClip::samplePosition(curve.position, t));
    if (!curve.rotation.empty())
      setIfChanged(tr, b.restRotation * AnimationClip::sampleRotation(curve, t));
  }
}

void Animator::lateUpdate() { evaluate(Time::deltaTime()); }

void Animator::evaluate(double dt) {
  if (bound_ != controller.get()) rebind();
  if (!controller || current_.state < 0) return;
  // The first update after a start skips the advance, so the requested start time is really shown,
  // and a fade begins at weight 0.
  if (!fresh_) {
    double step = dt * speed;
    current_.time += step * controller->states[current_.state].speed;
    if (fading_) {
      previous_.time += step * controller->states[previous_.state].speed;
      // The fade follows the animator's speed but not the states' own: with dt 0.1, speed 2 and
      // state speed 0.5, the clip moves 0.1 s and the fade 0.2 s.
      fadeElapsed_ += step;
    }
  }
  fresh_ = false;
  double w = 1;
  if (fading_) {
    w = fadeElapsed_ / fadeDuration_;
    if (w >= 1 - 1e-6) {  // summed frame times may fall a hair short
      w = 1;
      fading_ = false;
    }
  }
  if (!fading_) {
    applyState(current_);
    return;
  }
  samplePose(current_, currentPose_);
  samplePose(previous_, previousPose_);
  const float wf = static_cast<float>(w);
  for (size_t i = 0; i < bindings_.size(); ++i) {
    GameObject* bone = bindings_[i].bone.get();
    if (!bone) continue;
    const Pose& to = currentPose_[i];
    Transform& t = bone->transform();
    const Pose& from = previousPose_[i];
    // A bone animated by only one of the two states blends with its rest pose on the other side:
    // from 3 towards a rest of 1 at weight 0.25 gives 2.5.
    const uint8_t has = from.has | to.has;
    const Binding& rest = bindings_[i];
    if (has & 1) {
      glm::vec3 a = from.has & 1 ? from.position : rest.restPosition;
      glm::vec3 b = to.has & 1 ? to.position : rest.restPosition;
      t.setLocalPosition(glm::mix(a, b, wf));
    }
    if (has & 2) {
      glm::quat a = from.has & 2 ? from.rotation : rest.restRotation;
      glm::quat b = to.has & 2 ? to.rotation : rest.restRotation;
      t.setLocalRotation(glm::slerp(a, b, wf));
    }
  }
}

}  // namespace eng
