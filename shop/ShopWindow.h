#pragma once
// The character shop: lists the entries found under its content holder, shows the coin balance,
// and buys and selects characters through the confirmation dialog. A bought character is saved
// under "character<N>_unlocked", the choice under "selected_character"; selecting one dresses
// the runner in a copy of its model at once.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"
#include "shop/DialogTypes.h"

namespace eng {
class Text;
}
class ShopWindowCharacterItem;

class ShopWindow : public eng::Component {
 public:
  // The window (null when the scene has none).
  static ShopWindow* Instance() { return instance.get(); }

  eng::Ref<eng::GameObject> shopWindowHolder;
  eng::Ref<eng::GameObject> charactersContentHolder;
  eng::Ref<eng::Text> txtShopWindowCoinsTotal;
  std::vector<eng::Ref<ShopWindowCharacterItem>> characters;  // filled at creation
  eng::Ref<ShopWindowCharacterItem> selectedCharacter;        // the entry being confirmed

  void awake() override;
  void onDestroy() override;

  // Shows the window with the current balance (the shop button).
  void openShopWindow();
  // The close control's call; the control hides the window itself.
  void closeShopWindow();
  // Asks to buy the entry, or says the coins do not reach.
  void buyCharacter(int characterID);
  // Asks to select the entry.
  void selectCharacter(int characterID);
  // The purchase's answer: on Yes, spends the price and unlocks the entry.
  void buyCharacterDialogResult(DialogResult result);
  // The selection's answer: on Yes, saves the choice and dresses the runner.
  void selectharacterDialogResult(DialogResult result);
  // The saved choice ("selected_character", the first entry by default), or null.
  ShopWindowCharacterItem* getSelectedCharacter();
  // The first entry with this ID, or null.
  ShopWindowCharacterItem* getCharacterItem(int characterID);
  // Redraws every entry's button.
  void refreshAllCharacterButtonStates();
  // Redraws the balance from the saved "totalCoins".
  void refreshScoreWindowCoins();
  // The coins a purchase is measured against: the score keeper's balance (the saved one
  // without it).
  static int balance();

  // The saved key that marks entry `characterID` as bought.
  static std::string unlockedKey(int characterID);

  static void describe(eng::TypeBuilder<ShopWindow>& b);

 private:
  static inline eng::Ref<ShopWindow> instance;
  static inline eng::PerEngine instanceKept_{instance};
};
