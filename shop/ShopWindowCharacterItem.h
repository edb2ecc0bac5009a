#pragma once
// One entry of the character shop: the character's name, its price or "FREE", its model shown
// in the shop (copied for the runner when chosen) and the buy/select button whose colour and
// caption tell whether it is bought and whether it is the selected one.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class ShopWindowCharacterItem : public eng::Component {
 public:
  eng::Ref<eng::Text> characterNameTextField;
  eng::Ref<eng::Text> characterPriceTextField;
  eng::Ref<eng::Image> buySelectButtonImage;
  eng::Ref<eng::Text> buySelectButtonText;
  eng::Ref<eng::GameObject> characterMesh;
  int characterID = 0;  // set by the window: the entry's index among its entries
  bool unlocked = false;
  std::string characterName;
  int characterPrice = 0;
  std::string storeIdleAnimation;
  std::string storeSelectedAnimation;
  bool freeCharacter = false;
  // A locked entry the balance does not reach: its button in this colour, its caption the
  // coins missing and its price against the balance (pressing it still says there are too few).
  eng::Color unaffordableColor{0.42f, 0.4f, 0.38f, 1.f};

  void awake() override;
  void start() override;

  // The entry's button: selects a bought character, otherwise offers to buy it.
  void doBuy();
  // A fresh copy of the model for the runner, at full size and on the default layer.
  eng::GameObject* getPlayerClone();
  // Plays a state on the model's animator, if it has one.
  void playAnimation(const std::string& name);
  // Shows "SELECTED" or "SELECT" on a bought or free entry; a locked one keeps its button while
  // the balance reaches its price, and is dimmed with the coins missing while it does not.
  void refreshButtonState();
  // The window has taken this entry in.
  void onAdded();

  // Sets the layer of `object` and of everything below it, inactive objects included.
  static void SetLayerRecursively(eng::GameObject* object, int layer);

  static void describe(eng::TypeBuilder<ShopWindowCharacterItem>& b);

 private:
  // The locked entry's button as authored, and its price label as the balance stands.
  void showLocked();
  bool authoredKept_ = false;
  eng::Color authoredColor_;
  std::string authoredCaption_;
};
