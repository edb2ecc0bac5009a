#include "presentation/Rotator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/CameraController.h"

namespace {
// How far ahead of the camera a spin is still worth drawing (the view ends in the fog sooner).
constexpr float kSightAhead = 400.f;
constexpr float kSightBehind = 5.f;

// The camera's depth, looked up once a physics step for all the spinners.
struct CameraDepth {
  const eng::Engine* engine = nullptr;
  int step = -1;
  bool known = false;
  float z = 0.f;
};

const CameraDepth& cameraDepth() {
  static CameraDepth cached;
  const int step = eng::Time::fixedStepCount();
  const eng::Engine* engine = eng::Engine::current();
  if (cached.step != step || cached.engine != engine) {
    cached.step = step;
    cached.engine = engine;
    CameraController* cam = CameraController::Instance();
    eng::GameObject* c = cam ? cam->cameraTransform.get() : nullptr;
    cached.known = c != nullptr;
    if (c) cached.z = c->transform().position().z;
  }
  return cached;
}
}  // namespace

inline bool Rotator::outOfSight(const eng::Transform& t) {
  const CameraDepth& cam = cameraDepth();
  if (!cam.known) return false;
  // Where the spinning object stands is where its parent stands (coins spin their mesh inside
  // a still root): the parent's pose is clean, the spinner's own is not. It is read again
  // only when the parent moved.
  const eng::Transform* anchor = t.parent() ? t.parent() : &t;
  if (anchor != anchor_ || anchor->changeStamp() != anchorStamp_) {
    anchorZ_ = anchor->position().z;  // the pose first: a stamp is recorded against a clean pose
    anchor_ = anchor;
    anchorStamp_ = anchor->changeStamp();
  }
  const float dz = anchorZ_ - cam.z;
  return dz < -kSightBehind || dz > kSightAhead;
}

void Rotator::fixedUpdate() {
  if (Rotate_X == 0.f && Rotate_Y == 0.f && Rotate_Z == 0.f) return;
  eng::Transform& t = transform();
  if (outOfSight(t)) return;
  const float dt = eng::Time::deltaTime();
  const glm::vec4 key(Rotate_X, Rotate_Y, Rotate_Z, dt);
  if (key != stepKey_) {
    stepKey_ = key;
    stepTurn_ = eng::eulerDegrees(glm::vec3(Rotate_X, Rotate_Y, Rotate_Z) * dt);
  }
  // About the object's own axes: the step's turn is applied after its current rotation.
  t.setLocalRotation(t.localRotation() * stepTurn_);
}

void Rotator::describe(eng::TypeBuilder<Rotator>& b) {
  b.field<&Rotator::Rotate_X>("Rotate_X")
      .field<&Rotator::Rotate_Y>("Rotate_Y")
      .field<&Rotator::Rotate_Z>("Rotate_Z");
}
