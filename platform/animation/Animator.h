#pragma once
// Plays the states of an animator controller on the bones below its object (children
// found by slash path). Bones are posed in lateUpdate; a disabled animator keeps its
// last pose. A state starts where it is asked to (a normalised time) and is sampled
// there in the next pose update; time then advances by the frame's game time times
// `speed` times the state's speed. Only the base layer (0) exists.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

struct ClipInfo {
  std::string name;
  float length = 0.f;
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1.f;
  bool applyRootMotion = false;  // kept for content; clips never move the animator's own object

  // Plays `state` on the base layer from its start.
  void Play(std::string_view state) { play(state, 0, 0.f); }
  // Plays `state` on `layer` (0, or -1 for the default) from `normalizedTime` (1 = one clip
  // length).
  void play(std::string_view state, int layer = 0, float normalizedTime = 0.f);
  // Blends from the current pose into `state` over `normalizedTransitionDuration` lengths
  // of the current state's clip; the new state starts at `normalizedTime`.
  void crossFade(std::string_view state, float normalizedTransitionDuration, int layer = 0,
                 float normalizedTime = 0.f);
  // Puts every bone back to its initial pose, finds the bones again and returns to the
  // default state from its start.
  void rebind();
  // Uses another controller (bones restored, bound again, default state).
  void setController(std::shared_ptr<const AnimatorController> c);
  // The same by asset name; a missing controller is logged and the current one kept.
  void loadController(const std::string& name);
  // The playback speed (multiplies every state's speed).
  void setSpeed(float s) { speed = s; }

  // The clips of the controller, one per state in state order.
  const std::vector<ClipInfo>& clips() const { return clipInfos_; }
  // The name of the playing state (empty without a controller).
  const std::string& currentState() const;
  // Time in the current state in clip lengths (a looping state keeps counting past 1).
  float normalizedTime() const;
  bool hasState(std::string_view state) const;
  // True while a cross-fade is blending.
  bool isInTransition() const { return fading_; }

  void awake() override;
  void lateUpdate() override;
  // A copy of a posed model starts from the source's rest pose, so that its clips play on the
  // body as authored rather than on the pose the source happened to be in.
  void restPoseFrom(const Animator& source, const RefRemap& remap);

  static void describe(TypeBuilder<Animator>& b);

 private:
  struct Binding {
    Ref<GameObject> bone;
    glm::vec3 restPosition{0.f};
    glm::quat restRotation{1.f, 0.f, 0.f, 0.f};
  };
  struct Playback {
    int state = -1;
    double time = 0;  // seconds into the clip, unwrapped
  };
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    uint8_t has;  // bit 0 position, bit 1 rotation
  };
  // A curve of a state's clip whose bone was found.
  struct Channel {
    int binding = 0;
    const BoneCurve* curve = nullptr;
  };

  void bind();
  void restorePose();
  void enterDefaultState();
  bool layerOk(int layer, std::string_view state) const;
  int stateOrWarn(std::string_view state) const;
  float clipTime(const Playback& p) const;
  void samplePose(const Playback& p, std::vector<Pose>& out) const;
  // Poses the bones straight from one state (no cross-fade running).
  void applyState(const Playback& p);
  void evaluate(double dt);

  std::vector<Binding> bindings_;
  std::vector<std::vector<Channel>> stateChannels_;  // per state, the curves that have a bone
  std::vector<ClipInfo> clipInfos_;
  std::vector<Pose> currentPose_, previousPose_;
  const AnimatorController* bound_ = nullptr;
  Playback current_, previous_;
  bool fresh_ = false;  // the next pose update samples without advancing
  bool fading_ = false;
  double fadeDuration_ = 0, fadeElapsed_ = 0;
};

}  // namespace eng
