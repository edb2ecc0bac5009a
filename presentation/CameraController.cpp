#include "presentation/CameraController.h"

#include <algorithm>

#include "base/GameGlobals.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/CharacterMover.h"
#include "platform/random/Random.h"
#include "runner/Controller.h"
#include "runner/ShortTween.h"

void CameraController::awake() { instance = this; }

void CameraController::onDestroy() {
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
  const glm::vec3 c = t->transform().position() + centerOffset;
  const float current = cam->transform().position().y;
  Controller* pc = playerController.get();
  const bool airborne = pc && (pc->isJumping || pc->isFalling);
  const float targetHeight = airborne ? current : c.y + height;
  const float newHeight =
      smoothDamp(current, targetHeight, heightVelocity, heightSmoothLag, eng::Time::deltaTime());
  const glm::vec3 jolt = shake * shakeScale;
  cam->transform().setPosition({c.x + jolt.x, newHeight, c.z - distance + jolt.z});
  cam->transform().setRotation(eng::eulerDegrees({rotationX, 0.f, 0.f}));
}

void CameraController::duckCamera(DuckState state) {
  if (state == DuckState::duckStart)
    height = 8.f;
  else if (state == DuckState::duckOver)
    height = deftHeight;
}

void CameraController::Shake() {
  diff = glm::vec3(0.f);
  startRoutine(ShortTween::Play(0.3f, [this](float t) {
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
