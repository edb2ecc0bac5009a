/*
 * Replays a recorded path with a tinted copy of a character and reports how far the runner is
 * ahead of it. show() takes the path and prepares the model; follow() then advances steps_ once
 * per physics step during play, and place() turns that step into a position and an animation.
 * update() writes the gap from the two z positions. While shown_ is false, neither the movement
 * nor the gap goes on.
 */
#include "races/GhostRunner.h"

#include <cmath>
#include <utility>

#include "base/ColliderTrigger.h"
#include "base/GameGlobals.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlobShadowCaster.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"
#include "shop/ShopWindow.h"
#include "shop/ShopWindowCharacterItem.h"

namespace {

// The values index kStateNames, so both lists must keep the same order.
enum State { kRun, kJump, kRoll, kStill };
const char* const kStateNames[] = {"run", "jump", "roll", "lookAround"};

bool inPlay() {
  const GameGlobals* g = GameGlobals::Instance();
  return g && g->isInGamePlay();
}

template <class T>
void strip(eng::GameObject& root) {
  // Gathered into a list first, so that destroying components does not disturb the search through
  // the children.
  std::vector<T*> found;
  root.getComponentsInChildren(found, true);
  for (T* c : found) {
    c->setEnabled(false);
    root.engine()->destroy(c);
  }
}

}  // namespace

void GhostRunner::awake() {
  instance = this;
  if (eng::GameObject* p = gapPanel.get()) p->setActive(false);
}

// A run begun in the scene's first frame may have shown the ghost before this start.
void GhostRunner::start() { startRoutine(follow()); }

void GhostRunner::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// The sign follows the rounded metres: a lead of -3.4 reads as minus 3 m, while -0.4 rounds to 0
// and reads +0 m.
std::string GhostRunner::gapText(float lead) {
  const long metres = std::lround(std::fabs(lead));
  return (lead < 0 && metres > 0 ? "\xE2\x88\x92" : "+") + std::to_string(metres) + " m";
}

// Reuses the model while the character stays the same. Otherwise the old one is destroyed, and a
// character without a shop item falls back to item 0; with no source to copy, model_ stays empty
// and the ghost has a position but no body.
void GhostRunner::buildModel(int character) {
  if (model_ && modelCharacter_ == character) return;
  if (eng::GameObject* old = model_.get()) gameObject()->engine()->destroy(old);
  model_.reset();
  animator_.reset();
  ShopWindow* shop = ShopWindow::Instance();
  ShopWindowCharacterItem* item = shop ? shop->getCharacterItem(character) : nullptr;
  if (!item && shop) item = shop->getCharacterItem(0);
  eng::GameObject* source = item ? item->getPlayerClone() : nullptr;
  if (!source) return;
  eng::Engine* e = gameObject()->engine();
  eng::GameObject* m =
      e->instantiate(*source, transform().position(), glm::quat(1, 0, 0, 0), gameObject());
  // A source that is not a template was only needed for the copy, so it is destroyed here.
  if (!source->isTemplate()) e->destroy(source);
  if (!m) return;
  m->setName("GhostModel");
  m->transform().setLocalPosition(glm::vec3(0.f));
  // Nothing to touch and nothing to be touched by.
  strip<eng::Collider>(*m);
  strip<eng::Rigidbody>(*m);
  strip<ColliderTrigger>(*m);
  strip<eng::BlobShadowCaster>(*m);
  std::vector<eng::MeshRenderer*> meshes;
  m->getComponentsInChildren(meshes, true);
  for (eng::MeshRenderer* r : meshes) {
    r->tint = eng::Color{color.r, color.g, color.b, alpha};
  }
  if (eng::Animator* a = m->getComponent<eng::Animator>()) {
    if (const Controller* c = Controller::Instance(); c && c->playerRuntimeAnimController)
      a->setController(c->playerRuntimeAnimController);
    // The recorded poses alone move the ghost; root motion would add the animation's own travel.
    a->applyRootMotion = false;
    animator_ = a;
  }
  model_ = m;
  modelCharacter_ = character;
}

void GhostRunner::show(std::vector<GhostPose> path, int character) {
  path_ = std::move(path);
  steps_ = 0;
  shown_ = !path_.empty();
  if (!shown_) {
    hide();
    return;
  }
  buildModel(character);
  if (eng::GameObject* m = model_.get()) m->setActive(true);
  // No state has the value -1, so the place() below starts an animation even if the last ghost
  // ended in the same state.
  shownState_ = -1;
  place(true);
  if (eng::GameObject* p = gapPanel.get()) p->setActive(true);
  update();
}

void GhostRunner::hide() {
  shown_ = false;
  path_.clear();
  if (eng::GameObject* m = model_.get()) m->setActive(false);
  if (eng::GameObject* p = gapPanel.get()) p->setActive(false);
}

void GhostRunner::place(bool jump) {
  if (path_.empty()) return;
  // With 100 poses, steps 0 to 99 each use their own; from step 100 on the index stays at 99 and
  // the state becomes kStill.
  const size_t i = std::min(steps_, path_.size() - 1);
  const GhostPose& pose = path_[i];
  transform().setPosition({pose.x, pose.y, pose.z});
  if (jump) transform().teleported();
  int state = kRun;
  if (steps_ >= path_.size())
    state = kStill;  // where its run ended
  else if (pose.flags & GhostPose::kRolling)
    state = kRoll;
  else if (pose.flags & GhostPose::kJumping)
    state = kJump;
  // Fading only on a change keeps the animation from restarting every physics step.
  if (state == shownState_) return;
  shownState_ = state;
  if (eng::Animator* a = animator_.get()) a->crossFade(kStateNames[state], 0.1f, 0, 0.f);
}

eng::Routine GhostRunner::follow() {
  for (;;) {
    co_await eng::NextFixedStep{};
    // Steps outside play are not counted, so the ghost waits through a pause along with the
    // runner.
    if (!shown_ || !inPlay()) continue;
    ++steps_;
    place(false);
  }
}

std::optional<float> GhostRunner::z() const {
  if (!shown_) return std::nullopt;
  return transform().position().z;
}

// Positive when the runner is ahead, as the track runs towards larger z.
std::optional<float> GhostRunner::lead() const {
  const Controller* c = Controller::Instance();
  const eng::GameObject* p = c ? c->player.get() : nullptr;
  if (!shown_ || !p) return std::nullopt;
  return p->transform().position().z - transform().position().z;
}

void GhostRunner::update() {
  const std::optional<float> d = lead();
  eng::Text* t = gapLabel.get();
  if (!d || !t) return;
  const std::string text = gapText(*d);
  if (t->text != text) t->setText(text);
  // A runner less than half a metre behind keeps the ahead colour, in line with the +0 m shown.
  t->color = *d >= -0.5f ? aheadColor : behindColor;
}

void GhostRunner::describe(eng::TypeBuilder<GhostRunner>& b) {
  b.field<&GhostRunner::gapPanel>("gapPanel")
      .field<&GhostRunner::gapLabel>("gapLabel")
      .field<&GhostRunner::alpha>("alpha")
      .field<&GhostRunner::color>("color")
      .field<&GhostRunner::aheadColor>("aheadColor")
      .field<&GhostRunner::behindColor>("behindColor");
}
