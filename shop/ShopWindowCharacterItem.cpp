/*
 * Draws one shop entry and turns its button press into a request to ShopWindow, which handles the
 * dialog and the saving. The button has three looks: selected or selectable for a bought or free
 * entry, and locked, which depends on the balance. refreshButtonState() chooses between them from
 * the flags and "selected_character", and must be called again whenever one of these or the
 * balance changes. The displayed model doubles as the source of the runner's copy.
 */
#include "shop/ShopWindowCharacterItem.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shop/ShopWindow.h"

namespace {
// Colour channels run from 0 to 1, hence the division: 188 becomes about 0.74.
constexpr eng::Color kSelectedColor{14 / 255.f, 188 / 255.f, 22 / 255.f, 1.f};
constexpr eng::Color kSelectColor{73 / 255.f, 195 / 255.f, 1.f, 1.f};

// Null for a missing model as well as for one without an animator, so callers need a single check.
eng::Animator* animatorOf(const eng::Ref<eng::GameObject>& model) {
  eng::GameObject* m = model.get();
  return m ? m->getComponent<eng::Animator>() : nullptr;
}
}  // namespace

void ShopWindowCharacterItem::describe(eng::TypeBuilder<ShopWindowCharacterItem>& b) {
  b.field<&ShopWindowCharacterItem::characterNameTextField>("characterNameTextField")
      .field<&ShopWindowCharacterItem::characterPriceTextField>("characterPriceTextField")
      .field<&ShopWindowCharacterItem::buySelectButtonImage>("buySelectButtonImage")
      .field<&ShopWindowCharacterItem::buySelectButtonText>("buySelectButtonText")
      .field<&ShopWindowCharacterItem::characterMesh>("characterMesh")
      .field<&ShopWindowCharacterItem::characterID>("characterID")
      .field<&ShopWindowCharacterItem::unlocked>("unlocked")
      .field<&ShopWindowCharacterItem::characterName>("characterName")
      .field<&ShopWindowCharacterItem::characterPrice>("characterPrice")
      .field<&ShopWindowCharacterItem::storeIdleAnimation>("storeIdleAnimation")
      .field<&ShopWindowCharacterItem::storeSelectedAnimation>("storeSelectedAnimation")
      .field<&ShopWindowCharacterItem::freeCharacter>("freeCharacter")
      .field<&ShopWindowCharacterItem::unaffordableColor>("unaffordableColor")
      .op<&ShopWindowCharacterItem::doBuy>("doBuy")
      .op<&ShopWindowCharacterItem::playAnimation>("playAnimation")
      .op<&ShopWindowCharacterItem::refreshButtonState>("refreshButtonState");
}

void ShopWindowCharacterItem::awake() {
  // The scene puts only the model's root on the shop's layer; its parts follow it.
  if (eng::GameObject* m = characterMesh.get()) SetLayerRecursively(m, m->layer());
}

// The plain price is written first and the button refreshed last, because showLocked() may replace
// that label with the balance against the price.
void ShopWindowCharacterItem::start() {
  if (freeCharacter) unlocked = true;
  if (eng::Text* t = characterNameTextField.get()) t->setText(characterName);
  if (eng::Text* t = characterPriceTextField.get())
    t->setText(freeCharacter ? std::string("FREE") : std::to_string(characterPrice));
  if (eng::Animator* a = animatorOf(characterMesh)) a->Play(storeIdleAnimation);
  refreshButtonState();
}

void ShopWindowCharacterItem::doBuy() {
  ShopWindow* shop = ShopWindow::Instance();
  if (!shop) return;
  if (unlocked)
    shop->selectCharacter(characterID);
  else
    shop->buyCharacter(characterID);
}

// Each call instantiates another copy, which the caller must hand on; the model in the shop stays
// in place. Scale and layer are reset because the copy starts with those used for display in the
// shop. Null without a model or when instantiating fails.
eng::GameObject* ShopWindowCharacterItem::getPlayerClone() {
  eng::GameObject* m = characterMesh.get();
  if (!m) return nullptr;
  eng::GameObject* copy =
      gameObject()->engine()->instantiate(*m, m->transform().position(), m->transform().rotation());
  if (!copy) return nullptr;
  copy->transform().setLocalScale(glm::vec3(1.f));
  SetLayerRecursively(copy, 0);
  return copy;
}

void ShopWindowCharacterItem::playAnimation(const std::string& name) {
  if (eng::Animator* a = animatorOf(characterMesh)) a->Play(name);
}

void ShopWindowCharacterItem::refreshButtonState() {
  // Tested before the selection: with nothing saved the key reads 0, and a locked entry 0 must
  // still not show "SELECTED".
  if (!freeCharacter && !unlocked) {
    showLocked();
    return;
  }
  const bool selected = eng::Prefs::getInt("selected_character", 0) == characterID;
  if (eng::Image* i = buySelectButtonImage.get())
    i->color = selected ? kSelectedColor : kSelectColor;
  if (eng::Text* t = buySelectButtonText.get()) t->setText(selected ? "SELECTED" : "SELECT");
}

void ShopWindowCharacterItem::showLocked() {
  eng::Image* image = buySelectButtonImage.get();
  eng::Text* caption = buySelectButtonText.get();
  // The authored colour and caption are taken once, before the first overwrite. Reading them on a
  // later call could pick up the dimmed colour and a "NEED" caption, and the button could never
  // return to its own look.
  if (!authoredKept_) {
    authoredKept_ = true;
    if (image) authoredColor_ = image->color;
    if (caption) authoredCaption_ = caption->text;
  }
  const int balance = ShopWindow::balance();
  // With price 500 and balance 320 the caption is "NEED 180" and the label "320 / 500", the 320
  // coloured. At 500 or more the authored button returns and the label is "500". A negative
  // balance is shown as 0 in the label but still counts in full in the missing coins.
  const bool short_ = characterPrice > balance;
  if (image) image->color = short_ ? unaffordableColor : authoredColor_;
  if (caption)
    caption->setText(short_ ? "NEED " + std::to_string(characterPrice - balance)
                            : authoredCaption_);
  if (eng::Text* price = characterPriceTextField.get())
    price->setText(short_ ? "<color=#FF8A80>" + std::to_string(std::max(balance, 0)) +
                                "</color> / " + std::to_string(characterPrice)
                          : std::to_string(characterPrice));
}

// Called from the window's awake() once the ID and any saved purchase are set, so it must not rely
// on this entry's start() having run.
void ShopWindowCharacterItem::onAdded() {
  // A free entry counts as bought from the start, before the shop is first shown.
  if (freeCharacter) unlocked = true;
  refreshButtonState();
}

// Sets the object itself, then descends through its children; a null object ends that branch.
void ShopWindowCharacterItem::SetLayerRecursively(eng::GameObject* object, int layer) {
  if (!object) return;
  object->setLayer(layer);
  for (eng::Transform* c : object->transform().children())
    SetLayerRecursively(c->gameObject(), layer);
}
