#pragma once
// Animated scenery that belongs to one track piece: it plays while its piece is on the track,
// stops when the piece is recycled, and turns to face the runner while playing.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Animator;
}

class DecorAnimation : public eng::Component {
 public:
  // ID of the track piece the decor belongs to.
  std::string trackID;
  // Animation state to play.
  std::string animName;
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::GameObject> player;
  // The decor is playing.
  bool active = false;

  // Every decor ever made (never shrinks; destroyed ones read null).
  static inline std::vector<eng::Ref<DecorAnimation>> decorAnimations;
  static inline eng::PerEngine decorAnimationsKept_{decorAnimations};

  void awake() override;
  void fixedUpdate() override;

  // Starts the animation at a random point so that neighbours are out of step.
  void play();
  // Stops the animation.
  void stop();
  // Plays (active) or stops every decor of the piece `trackID`, ignoring letter case.
  static void activeTrackDecors(const std::string& trackID, bool active);

  static void describe(eng::TypeBuilder<DecorAnimation>& b);
};
