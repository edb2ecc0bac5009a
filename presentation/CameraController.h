#pragma once
// Keeps the runner in view from behind: a fixed distance behind its centre, a
// smoothed height held while in the air, a fixed pitch; ducks and shakes. Low passages bring it
// down under their roofs before it reaches them, and up again once it is out.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"
#include "presentation/LowPassages.h"

namespace eng {
class CharacterMover;
}
class Controller;

class CameraController : public eng::Component {
 public:
  enum class DuckState { duckStart = 0, duckOver = 1 };
  static CameraController* Instance() { return instance.get(); }

  eng::Ref<eng::GameObject> cameraTransform;
  float distance = 5.f;
  float height = 2.f;
  float rotationX = 0.f;
  float defDistance = 0.f, deftHeight = 0.f, deftrotationX = 0.f;
  // Height above the runner's centre while the runner is in a low passage ("duck").
  float duckHeight = 8.f;
  // The most the camera may have above the runner's centre, standing on a low passage's floor,
  // while the camera is itself in the passage: low enough to pass under the roof and see the
  // runner beneath it (0: the passages do not limit the camera).
  float passageHeight = 0.f;
  // Units of the camera's way over which it eases down before a passage and up after it.
  float duckRamp = 30.f;
  float heightSmoothLag = 0.3f;
  float heightVelocity = 0.f;
  glm::vec3 centerOffset{0.f};
  eng::Ref<eng::CharacterMover> controller;
  eng::Ref<Controller> playerController;
  glm::vec3 shake{0.f};
  glm::vec3 diff{0.f};
  // How much of a shake reaches the camera: 1 as authored, less for players who asked for a
  // calmer camera.
  float shakeScale = 1.f;

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

  void duckCamera(DuckState state);
  void Shake();
  void Shake(float intensity);
  void Reset();
  glm::vec3 GetCenterOffset() const { return centerOffset; }
  void Cut();

  // One step of the critically damped spring that eases the camera height.
  static float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

  static void describe(eng::TypeBuilder<CameraController>& b);

 private:
  // A weak handle: it reads null once the component is gone, however the scene ends.
  static inline eng::Ref<CameraController> instance;
  static inline eng::PerEngine instanceKept_{instance};
  void Apply();
  eng::Ref<eng::GameObject> target_;
  LowPassages passages_;
  float freeHeight_ = 0.f;
  float placedHeight_ = 0.f;  // the height this component last gave the camera
  float groundY_ = 0.f;       // the runner's feet when it last stood on something
  int lookIn_ = 0;            // frames until the next look for low passages
  bool freeHeightSet_ = false;
};

// Drifts its object forward by a constant step each physics step.
class CameraAutoForward : public eng::Component {
 public:
  void fixedUpdate() override;
  static void describe(eng::TypeBuilder<CameraAutoForward>&) {}
};

template <>
struct eng::EnumNames<CameraController::DuckState> {
  static const std::vector<std::pair<CameraController::DuckState, const char*>>& list();
};
