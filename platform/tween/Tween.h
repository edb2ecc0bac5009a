#pragma once
// The value-animation library: animate an object's scale or position, or a plain
// value, over a time with easing, delay, loops and calls by name on update and on
// completion. Animations run in the tween phase of the frame (TweenSystem).
//
// Timing: an animation made in frame N with delay d starts in the first frame whose
// clock reaches creation + d, and ends (exact end value, then the completion call)
// in the first frame whose clock reaches its start + duration.
// A new scale animation replaces a running scale animation of the same object when it
// starts (the old one stops without its completion call); if the running one has the
// very same parameters, the new one is dropped instead. Move animations follow the same
// rule among themselves. Animations of destroyed objects end silently.
#include <glm/glm.hpp>

#include "platform/tween/TweenHandle.h"

namespace eng {

class GameObject;

class Tween {
 public:
  // Animates the local scale to `to` over `time` seconds.
  static TweenHandle scale(GameObject* object, const glm::vec3& to, float time);
  // Animates the x and y of the local scale; z keeps its value.
  static TweenHandle scaleXY(GameObject* object, float to, float time);
  // Animates the world position.
  static TweenHandle move(GameObject* object, const glm::vec3& to, float time);
  // Animates the world height only.
  static TweenHandle moveY(GameObject* object, float to, float time);
  // Animates the local position.
  static TweenHandle moveLocal(GameObject* object, const glm::vec3& to, float time);
  // Animates the local height only.
  static TweenHandle moveLocalY(GameObject* object, float to, float time);
  // Animates a plain value from `from` to `to`; read it with onUpdate.
  static TweenHandle value(float from, float to, float time);
  // The same, owned by `owner`: it ends with the owner and is cancelled with it.
  static TweenHandle value(GameObject* owner, float from, float to, float time);
  // Stops every animation of the object, without completion calls.
  static void cancel(GameObject* object);
  // True while the object has an animation waiting or running.
  static bool isTweening(const GameObject* object);
};

}  // namespace eng
