/*
 * Runs the shop's two conversations, buying and selecting, each split in two by the modal dialog:
 * the first half stores the entry in selectedCharacter and asks, the second acts on it when Yes
 * comes back. What is bought and chosen lives in the saved keys, and the entries' buttons are
 * redrawn from those keys, their unlocked flags and balance(). awake() must have numbered the
 * entries before an ID means anything. Saved values and flags are therefore changed first and the
 * display refreshed after.
 */
#include "shop/ShopWindow.h"

#include <string>

#include "audio/AudioController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "shop/DialogWindow.h"
#include "shop/ShopWindowCharacterItem.h"

namespace {
void play(const char* sound) {
  if (AudioController* audio = AudioController::Instance()) audio->playSound(sound, false);
}

void showDialog(DialogType type, const char* message, DialogCallback callback) {
  if (DialogWindow* d = DialogWindow::Instance()) d->showDialog(type, message, std::move(callback));
}
}  // namespace

void ShopWindow::describe(eng::TypeBuilder<ShopWindow>& b) {
  b.field<&ShopWindow::shopWindowHolder>("shopWindowHolder")
      .field<&ShopWindow::charactersContentHolder>("charactersContentHolder")
      .field<&ShopWindow::txtShopWindowCoinsTotal>("txtShopWindowCoinsTotal")
      .op<&ShopWindow::openShopWindow>("openShopWindow")
      .op<&ShopWindow::closeShopWindow>("closeShopWindow")
      .op<&ShopWindow::buyCharacter>("buyCharacter")
      .op<&ShopWindow::selectCharacter>("selectCharacter")
      .op<&ShopWindow::refreshAllCharacterButtonStates>("refreshAllCharacterButtonStates")
      .op<&ShopWindow::refreshScoreWindowCoins>("refreshScoreWindowCoins");
}

// Entry 2 gives "character2_unlocked". Changing this format would make purchases already saved
// unreadable.
std::string ShopWindow::unlockedKey(int characterID) {
  return "character" + std::to_string(characterID) + "_unlocked";
}

void ShopWindow::awake() {
  instance = this;
  if (eng::GameObject* h = shopWindowHolder.get()) h->setActive(false);
  characters.clear();
  std::vector<ShopWindowCharacterItem*> found;
  if (eng::GameObject* content = charactersContentHolder.get())
    content->getComponentsInChildren(found, true);  // hierarchy order, hidden entries too
  // The ID is the position in the hierarchy and also part of the saved keys, so reordering entries
  // or inserting one in the middle moves earlier purchases to other characters. A saved 1 unlocks
  // an entry, while any other value leaves the authored flag. onAdded() comes last because it
  // draws the button from the ID and the flag.
  for (size_t i = 0; i < found.size(); ++i) {
    ShopWindowCharacterItem* item = found[i];
    item->characterID = static_cast<int>(i);
    if (eng::Prefs::getInt(unlockedKey(item->characterID), 0) == 1) item->unlocked = true;
    characters.emplace_back(item);
    item->onAdded();
  }
}

// Clears the slot only if it is still this window's, as a later window's awake() may have taken
// it.
void ShopWindow::onDestroy() {
  if (instance.get() == this) instance.reset();
}

int ShopWindow::balance() {
  const Achievements* score = Achievements::Instance();
  return score ? score->totalCoins : eng::Prefs::getInt("totalCoins", 0);
}

void ShopWindow::openShopWindow() {
  refreshScoreWindowCoins();
  // The balance may have changed since the shop was last shown (runs, a second chance bought).
  refreshAllCharacterButtonStates();
  // Shown only after the texts and buttons are redrawn, so that old figures do not appear.
  if (eng::GameObject* h = shopWindowHolder.get()) h->setActive(true);
}

void ShopWindow::closeShopWindow() {}

void ShopWindow::buyCharacter(int characterID) {
  ShopWindowCharacterItem* item = getCharacterItem(characterID);
  if (!item) return;
  selectedCharacter = item;
  // A price equal to the balance is enough: at 500 coins a price of 500 leads to the question, at
  // 499 to the message.
  if (item->characterPrice > balance()) {
    showDialog(DialogType::OkOnly, "No enough coins to buy this character", nullptr);
    play("UIError");
    return;
  }
  // The dialog stores the callback and may outlive this window, so it holds a checked reference
  // instead of a bare pointer.
  eng::Ref<ShopWindow> self(this);
  showDialog(DialogType::YesNo, "Are you sure you want to buy this character ?",
             [self](DialogResult r) {
               if (ShopWindow* s = self.get()) s->buyCharacterDialogResult(r);
             });
}

void ShopWindow::buyCharacterDialogResult(DialogResult result) {
  ShopWindowCharacterItem* item = selectedCharacter.get();
  if (result != DialogResult::Yes || !item) return;
  // A second Yes while the dialog pops out must not charge the price twice.
  if (item->unlocked) return;
  eng::Prefs::setInt(unlockedKey(item->characterID), 1);
  // Worked out in long long so that the subtraction cannot overflow an int: 1200 saved less a
  // price of 500 stores 700. The balance text below reads this key, so it must be written first.
  eng::Prefs::setInt("totalCoins", eng::Prefs::saturate(
                                       static_cast<long long>(eng::Prefs::getInt("totalCoins", 0)) -
                                       item->characterPrice));
  refreshScoreWindowCoins();
  if (Achievements* score = Achievements::Instance()) score->Reset();
  play("PowerupLetterStep");
  // Set before the redraw, which would otherwise still draw the entry as locked. Buying does not
  // select: "selected_character" is left as it was.
  item->unlocked = true;
  refreshAllCharacterButtonStates();
}

void ShopWindow::selectCharacter(int characterID) {
  ShopWindowCharacterItem* item = getCharacterItem(characterID);
  if (!item) return;
  selectedCharacter = item;
  eng::Ref<ShopWindow> self(this);
  showDialog(DialogType::YesNo, "Are you sure you want to select this character ?",
             [self](DialogResult r) {
               if (ShopWindow* s = self.get()) s->selectharacterDialogResult(r);
             });
}

void ShopWindow::selectharacterDialogResult(DialogResult result) {
  ShopWindowCharacterItem* item = selectedCharacter.get();
  if (result != DialogResult::Yes || !item) return;
  // Saved before the redraw, because each button compares its ID with this key. The choice is kept
  // even when there is no runner to dress.
  eng::Prefs::setInt("selected_character", item->characterID);
  item->playAnimation(item->storeSelectedAnimation);
  play("UICharacterUnlock");
  refreshAllCharacterButtonStates();
  // The runner is looked up before the copy is made, so that no model is instantiated with nobody
  // to take it.
  Controller* runner = Controller::Instance();
  if (!runner) return;
  if (eng::GameObject* clone = item->getPlayerClone())
    runner->setCharacter(clone);
  else
    eng::Log::warn("ShopWindow: \"" + item->characterName +
                   "\" has no model (characterMesh); the runner keeps its own");
}

ShopWindowCharacterItem* ShopWindow::getSelectedCharacter() {
  // A saved ID without an entry, such as 5 in a shop of three (0 to 2), gives null.
  return getCharacterItem(eng::Prefs::getInt("selected_character", 0));
}

ShopWindowCharacterItem* ShopWindow::getCharacterItem(int characterID) {
  for (const eng::Ref<ShopWindowCharacterItem>& c : characters)
    if (ShopWindowCharacterItem* item = c.get(); item && item->characterID == characterID)
      return item;
  return nullptr;
}

void ShopWindow::refreshAllCharacterButtonStates() {
  for (const eng::Ref<ShopWindowCharacterItem>& c : characters)
    if (ShopWindowCharacterItem* item = c.get()) item->refreshButtonState();
}

void ShopWindow::refreshScoreWindowCoins() {
  if (eng::Text* t = txtShopWindowCoinsTotal.get())
    t->setText(std::to_string(eng::Prefs::getInt("totalCoins", 0)));
}
