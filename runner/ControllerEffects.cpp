// Dressing the runner: the installed character model, the short effects that mark
// landings, pickups, stumbles and crashes, the start countdown, the scale restore and
// the cage prop.
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "base/ColliderTrigger.h"
#include "base/GameGlobals.h"
#include "pickups/PowerupController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "presentation/PulseCountdown.h"
#include "runner/Controller.h"
#include "runner/EffetcController.h"
#include "scoring/Achievements.h"
#include "shop/ShopWindow.h"
#include "shop/ShopWindowCharacterItem.h"

namespace {

const glm::quat kNoRotation(1.f, 0.f, 0.f, 0.f);
constexpr float kLabelPulseScale = 2.4f;

// The template ID of each effect kind (null for None).
const char* effectId(EffetcType t) {
  switch (t) {
    case EffetcType::LandingPuff:
      return "puff";
    case EffetcType::PointPickup:
      return "point";
    case EffetcType::DeathPuff:
      return "death";
    case EffetcType::StumplePuff:
      return "stumple";
    case EffetcType::PowerupPickUp:
      return "powerup";
    case EffetcType::QuicScore:
      return "quickscore";
    case EffetcType::None:
      break;
  }
  return nullptr;
}

// Where an effect of this kind appears, given the runner's position.
glm::vec3 effectPosition(EffetcType t, const glm::vec3& r) {
  switch (t) {
    case EffetcType::LandingPuff:
      return {r.x, 1.f, r.z};  // on the ground, also after a high landing
    case EffetcType::DeathPuff:
      return {r.x, r.y + 3.f, r.z + 3.f};
    case EffetcType::QuicScore:
      return {r.x, r.y + 4.f, r.z + 15.f};
    default:
      return {r.x, r.y + 3.f, r.z};
  }
}

template <class T>
T* getOrAdd(eng::GameObject* o) {
  if (T* t = o->getComponent<T>()) return t;
  return o->addComponent<T>();
}

eng::GameObject* firstChild(eng::GameObject* o) {
  if (!o || o->transform().children().empty()) return nullptr;
  return o->transform().children().front()->gameObject();
}

}  // namespace

eng::GameObject* Controller::effectTemplate(const std::string& id) const {
  eng::GameObject* found = nullptr;
  for (const eng::Ref<eng::GameObject>& t : effetcs) {
    eng::GameObject* o = t.get();
    EffetcController* fx = o ? o->getComponent<EffetcController>() : nullptr;
    if (fx && fx->ID == id) found = o;  // the last one wins
  }
  return found;
}

void Controller::prepareEffects() {
  // Enough of each for what can be seen at once: five under the effects root at most, coin
  // sparkles (on the runner) as fast as coins come; more are made if ever needed.
  eng::Engine* e = gameObject()->engine();
  for (const eng::Ref<eng::GameObject>& t : effetcs) {
    eng::GameObject* tmpl = t.get();
    EffetcController* fx = tmpl ? tmpl->getComponent<EffetcController>() : nullptr;
    if (!fx) continue;
    effects_.prepare(*e, *tmpl, fx->ID == "point" ? 6 : fx->ID == "cameraExplosion" ? 1 : 3);
  }
}

void Controller::installSelectedCharacter() {
  ShopWindow* shop = ShopWindow::Instance();
  ShopWindowCharacterItem* item = shop ? shop->getSelectedCharacter() : nullptr;
  if (!item) return;
  characterInstalled_ = true;
  // An entry without a model would leave the runner with none (no body, no trigger): keep the
  // one it wears and say why.
  eng::GameObject* clone = item->getPlayerClone();
  if (!clone) {
    eng::Log::warn("Controller: the shop's character \"" + item->characterName +
                   "\" has no model to copy; the runner keeps its own");
    return;
  }
  setCharacter(clone);
}

void Controller::setCharacter(eng::GameObject* cloneCharacter) {
  eng::Engine* e = gameObject()->engine();
  eng::GameObject* p = player.get();
  if (p) {
    // Destruction waits for the end of the frame; until then the old model must not be what
    // lookups of "playerController" (the magnet's node, the shield, the enemies) find.
    std::vector<eng::GameObject*> old;
    for (eng::Transform* c : p->transform().children())
      if (c->gameObject()->name() == "playerController") old.push_back(c->gameObject());
    for (eng::GameObject* o : old) {
      o->setActive(false);
      o->transform().setParent(nullptr, false);
      e->destroy(o);
    }
  }
  if (!cloneCharacter) return;
  eng::GameObject* model = e->instantiate(*cloneCharacter, glm::vec3(0.f), kNoRotation);
  if (!model) return;
  model->setName("playerController");
  // Sits on the runner as an authored model does, whatever the runner's yaw or scale now.
  if (p) model->transform().setParent(&p->transform(), false);
  model->transform().setLocalPosition(glm::vec3(0.f));

  if (eng::Animator* a = model->getComponent<eng::Animator>()) {
    if (playerRuntimeAnimController) a->setController(playerRuntimeAnimController);
    a->applyRootMotion = false;
    playerAnimator = a;
    a->Play("lookAround");
  }

  // A model may come with its body and trigger already; they are set up the same way.
  eng::Rigidbody* body = getOrAdd<eng::Rigidbody>(model);
  body->setEnabled(true);
  body->mass = 1.f;
  body->drag = 0.f;
  body->angularDrag = 0.5f;
  body->useGravity = false;
  body->isKinematic = true;
  body->interpolation = eng::RigidbodyInterpolation::None;
  body->collisionDetection = eng::CollisionDetectionMode::Discrete;

  eng::CapsuleCollider* capsule = getOrAdd<eng::CapsuleCollider>(model);
  capsule->setEnabled(true);
  capsule->setTrigger(true);
  capsule->setCenter({0.f, 2.15f, 0.04f});
  capsule->setRadius(0.79f);
  capsule->setHeight(4.2f);
  capsule->setDirection(1);
  characterCollider = capsule;

  ColliderTrigger* trigger = getOrAdd<ColliderTrigger>(model);
  trigger->setEnabled(true);
  characterColliderTrigger = trigger;
  // Weak: the model may outlive this component at the end of a scene.
  eng::Ref<Controller> self(this);
  trigger->OnEnter.subscribe([self](eng::Collider* c) {
    if (Controller* s = self.get()) s->OnCharacterColliderEnterTrigger(c);
  });
  trigger->OnExit.subscribe([self](eng::Collider* c) {
    if (Controller* s = self.get()) s->OnCharacterColliderExit(c);
  });

  if (GameGlobals* g = GameGlobals::Instance()) g->playerController = model;
  // A template is an asset, not the shop's throw-away copy: it stays.
  if (!cloneCharacter->isTemplate()) e->destroy(cloneCharacter);
}

void Controller::doAnEffect(EffetcType effetc) {
  eng::GameObject* root = effetcsRoot.get();
  if (effetc != EffetcType::QuicScore && root && root->transform().children().size() > 4) return;
  const char* id = effectId(effetc);
  eng::GameObject* tmpl = id ? effectTemplate(id) : nullptr;
  if (!tmpl) return;
  eng::GameObject* p = player.get();
  const glm::vec3 at = effectPosition(effetc, p ? p->transform().position() : glm::vec3(0.f));
  eng::GameObject* fx = effects_.spawn(*gameObject()->engine(), *tmpl, at);
  if (!fx) return;
  // The instance parented itself as it came alive; the effects root is where it stays.
  if (root) fx->transform().setParent(&root->transform(), true);
  if (effetc != EffetcType::QuicScore) return;

  static constexpr int kValues[] = {5, 10, 20, 50};
  static constexpr float kPitches[] = {0.9f, 1.0f, 1.3f, 1.6f};
  const int pick = eng::Random::range(0, 4);
  const int value = kValues[pick];
  if (AudioController* a = AudioController::Instance())
    a->playSoundPitched("UIQuestion", kPitches[pick]);
  if (Achievements* s = Achievements::Instance()) s->increaseScore(value);
  if (eng::GameObject* group = fx->findChild("pointsGroup")) {
    const std::string name = std::to_string(value);
    for (eng::Transform* c : group->transform().children())
      c->gameObject()->setActive(c->gameObject()->name() == name);
  }
}

void Controller::doAnCameraEffect() {
  eng::Engine* e = gameObject()->engine();
  eng::GameObject* cam = e->find("Main Camera");
  eng::GameObject* tmpl = effectTemplate("cameraExplosion");
  if (!cam || !tmpl) return;
  eng::GameObject* fx = effects_.spawn(*e, *tmpl, glm::vec3(0.f));
  if (!fx) return;
  fx->transform().setParent(&cam->transform(), true);
  fx->transform().setLocalPosition({0.f, -1.f, 3.f});
}

void Controller::xronome() {
  timee = 3;
  countdown_.stop();
  countdown_ = startRoutine(PulseCountdown::Run(tex, kLabelPulseScale, [this] {
    const bool last = timee == 0;
    scaleup1();
    return !last;
  }));
}

void Controller::scaleup1() {
  eng::GameObject* label = tex.get();
  eng::Text* text = label ? label->getComponent<eng::Text>() : nullptr;
  if (timee == 0) {
    arxise = true;
    if (text) text->setText("");
    return;
  }
  timee -= 1;
  if (text) text->setText(std::to_string(timee));
}

void Controller::stopCountdown() {
  countdown_.stop();
  timee = 0;
  arxise = true;
  eng::GameObject* label = tex.get();
  if (eng::Text* text = label ? label->getComponent<eng::Text>() : nullptr) text->setText("");
  PulseCountdown::rest(label);
}

void Controller::scaleup() {
  const glm::vec3 one(1.f);
  if (eng::GameObject* p = player.get())
    eng::Tween::scale(p, one, 0.36f)
        .ease(eng::Ease::Linear)
        .delay(0.3f)
        .onComplete(this, "isrollling");
  if (eng::GameObject* v = villainGorup.get())
    eng::Tween::scale(v, one, 0.36f).ease(eng::Ease::Linear).delay(0.3f);
}

void Controller::cageopen() {
  if (eng::GameObject* p = player.get()) p->transform().setLocalPosition(glm::vec3(0.f));
  if (eng::GameObject* cage = cageopener.get()) {
    eng::Tween::moveY(cage, 8.5f, 0.5f).ease(eng::Ease::Linear);
    eng::Tween::moveY(cage, 0.f, 0.666f).ease(eng::Ease::Linear).delay(3.f);
    if (eng::GameObject* open = firstChild(cage)) open->setActive(true);
  }
  invoke("cagclo", 4.f);
}

void Controller::cagclo() {
  if (eng::Prefs::getInt("skoupa", 0) == 1)
    if (PowerupController* p = PowerupController::Instance()) p->doVacuumCollected();
  if (eng::GameObject* open = firstChild(cageopener.get())) open->setActive(false);
}
