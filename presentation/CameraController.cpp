#include "presentation/CameraController.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "base/GameGlobals.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/CharacterMover.h"
#include "platform/random/Random.h"
#include "runner/Controller.h"
#include "runner/ShortTween.h"

namespace {

// How far before a passage's entrance and after its exit the camera is already (still) under
// its roof: the entrance's lintel and the depth of the near clip plane.
constexpr float kPassageMargin = 2.f;
// The most, in degrees, the runner's centre may be above the middle of the picture (half the
// field of view is 30): a jump seen from the camera's own height stays within it.
constexpr float kRunnerHighestAbove = 20.f;
// Frames between two looks for low passages ahead (three rays each).
constexpr int kFramesBetweenLooks = 3;

}  // namespace

void CameraController::awake() { instance = this; }

void CameraController::onDestroy() {
  // Clears the handle only if it still points here, so a controller that has registered since
  // keeps its place.
  if (instance.get() == this) instance.reset();
}

void CameraController::start() {
  eng::Engine* e = gameObject()->engine();
  if (!cameraTransform) cameraTransform = e->find("Main Camera");
  if (!cameraTransform) {
    eng::Log::info("Please assign a camera to the ThirdPersonCamera script.");
    setEnabled(false);
    return;
  }
  target_ = e->find("Player");
  if (GameGlobals* g = GameGlobals::Instance()) playerController = g->controller;
  if (eng::GameObject* t = target_.get()) controller = t->getComponent<eng::CharacterMover>();
  if (eng::CharacterMover* m = controller.get())
    centerOffset = m->bounds().center() - target_->transform().position();
  defDistance = distance;
  deftHeight = height;
  deftrotationX = rotationX;
  Cut();
}

void CameraController::lateUpdate() { Apply(); }

float CameraController::smoothDamp(float current, float target, float& velocity, float smoothTime,
                                   float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * k;
  float result = target + (change + temp) * k;
  if ((target - current > 0.f) == (result > target)) {
    result = target;
    velocity = 0.f;
  }
  return result;
}

void CameraController::Apply() {
  eng::GameObject* cam = cameraTransform.get();
  eng::GameObject* t = target_.get();
  if (!controller || !cam || !t) return;
  // The runner as drawn in this frame (between its last two physics steps): a camera on the
  // runner's step position would jump with each step while the runner glides on screen.
  const glm::vec3 c = t->transform().drawnPosition() + centerOffset;
  // The height eased towards the framing, before the low passages have their say: a camera
  // held under a roof goes back to it as the roof ends, in the air or not.
  // (Moved by anything else since, the camera goes on from where it was put.)
  const float placed = cam->transform().position().y;
  if (!freeHeightSet_ || placed != placedHeight_) freeHeight_ = placed;
  freeHeightSet_ = true;
  const float current = freeHeight_;
  Controller* pc = playerController.get();
  const bool airborne = pc && (pc->isJumping || pc->isFalling);
  const float targetHeight = airborne ? current : c.y + height;
  freeHeight_ =
      smoothDamp(current, targetHeight, heightVelocity, heightSmoothLag, eng::Time::deltaTime());
  // The camera's own way meets the low passages 'distance' after the runner: it goes under
  // their roofs, whatever the runner does meanwhile.
  const float cameraZ = c.z - distance;
  float newHeight = freeHeight_;
  if (passageHeight > 0.f) {
    // A little above the ground the runner last stood on: a jump does not lift the look over
    // a passage ahead.
    const glm::vec3 feet = t->transform().position();
    if (!airborne) groundY_ = feet.y;
    // Every few frames is enough: at the top speed the runner moves a few units between looks,
    // and the look reaches well past where the camera starts down.
    if (lookIn_-- <= 0) {
      lookIn_ = kFramesBetweenLooks;
      passages_.look({feet.x, groundY_ + 1.f, feet.z}, distance + duckRamp + kPassageMargin + 10.f);
    }
    const LowPassages::Fit fit{centerOffset.y + passageHeight, duckRamp, kPassageMargin};
    passages_.runnerAt(feet, !airborne, kPassageMargin);
    newHeight = passages_.limit(cameraZ, freeHeight_, c.y, fit);
  }
  const glm::vec3 jolt = shake * shakeScale;
  cam->transform().setPosition({c.x + jolt.x, newHeight, cameraZ + jolt.z});
  placedHeight_ = cam->transform().position().y;
  // Held low (under a roof, or just out of a tunnel) the camera tilts up as far as it takes to
  // keep a jumping runner in the picture; at its own height the pitch is the authored one.
  const float runnerBelow = glm::degrees(std::atan2(newHeight - c.y, std::max(distance, 0.001f)));
  const float pitch = std::min(rotationX, runnerBelow + kRunnerHighestAbove);
  cam->transform().setRotation(eng::eulerDegrees({pitch, 0.f, 0.f}));
}

void CameraController::duckCamera(DuckState state) {
  if (state == DuckState::duckStart)
    height = duckHeight;
  else if (state == DuckState::duckOver)
    height = deftHeight;
}

void CameraController::Shake() {
  diff = glm::vec3(0.f);
  startRoutine(ShortTween::Play(0.3f, [this](float t) {
    // The random steps add up, so the offset wanders instead of flickering, and 1 - t fades it
    // out.
    diff += eng::Random::insideUnitSphere();
    shake = diff * (1.f - t) * 100.f * eng::Time::deltaTime();
  }));
}

void CameraController::Shake(float intensity) {
  shake = eng::Random::insideUnitSphere() * intensity * eng::Time::deltaTime();
}

void CameraController::Reset() {
  distance = defDistance;
  height = deftHeight;
  rotationX = deftrotationX;
}

// With a lag of 0.001 and a 0.02 s frame, only about 0.3 % of the height gap is left when the
// velocity starts at zero, so the camera is practically in place at once.
void CameraController::Cut() {
  const float saved = heightSmoothLag;
  heightSmoothLag = 0.001f;
  Apply();
  heightSmoothLag = saved;
}

void CameraController::describe(eng::TypeBuilder<CameraController>& b) {
  b.field<&CameraController::cameraTransform>("cameraTransform")
      .field<&CameraController::distance>("distance")
      .field<&CameraController::height>("height")
      .field<&CameraController::rotationX>("rotationX")
      .field<&CameraController::heightSmoothLag>("heightSmoothLag")
      .field<&CameraController::duckHeight>("duckHeight")
      .field<&CameraController::passageHeight>("passageHeight")
      .field<&CameraController::duckRamp>("duckRamp")
      .op<static_cast<void (CameraController::*)()>(&CameraController::Shake)>("Shake")
      .op<&CameraController::Reset>("Reset")
      .op<&CameraController::Cut>("Cut")
      .op<&CameraController::duckCamera>("duckCamera");
}

void CameraAutoForward::fixedUpdate() { transform().translate({0.f, 0.f, 0.03f}); }

const std::vector<std::pair<CameraController::DuckState, const char*>>&
eng::EnumNames<CameraController::DuckState>::list() {
  static const std::vector<std::pair<CameraController::DuckState, const char*>> l = {
      {CameraController::DuckState::duckStart, "duckStart"},
      {CameraController::DuckState::duckOver, "duckOver"}};
  return l;
}
