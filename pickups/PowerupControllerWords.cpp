// The word and fruit collections of the power-up controller.
#include <cctype>
#include <string>

#include "audio/AudioController.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/random/Random.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Text.h"
#include "track/TrackGenerator.h"

using eng::GameObject;

namespace {
// The cast to unsigned char matters here and in upper: passing a negative char to std::tolower or
// std::toupper is undefined behaviour.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The named child of every pooled pickup whose track object has the ID.
template <class F>
void forPooled(const std::string& id, const char* childName, F&& f) {
  // Pool entries that are gone, have no TrackObject or lack the named child are skipped, so f only
  // ever receives an existing holder.
  TrackGenerator* gen = TrackGenerator::Instance();
  if (!gen) return;
  for (const auto& r : gen->trackObjectPool) {
    GameObject* obj = r.get();
    TrackObject* to = obj ? obj->getComponent<TrackObject>() : nullptr;
    if (!to || to->ID != id) continue;
    if (GameObject* holder = obj->findChild(childName)) f(*holder);
  }
}

// The pitch rises with each pickup: 2 of 5 gives 20 * 2 * 0.005 + 1 = 1.2, and 6 of 6 gives 16 * 6
// * 0.005 + 1 = 1.48. A total of zero would divide by zero; both callers return early in that
// case.
void stepSound(int total, int collected) {
  // Integer division first, as the rising steps are authored.
  const float pitch =
      static_cast<float>(100 / total) * static_cast<float>(collected) * 0.005f + 1.f;
  if (AudioController* a = AudioController::Instance())
    a->playSoundPitched("PowerupLetterStep", pitch);
}
}  // namespace

void PowerupController::initWords() {
  words = {"Zebra", "Snake", "Spider", "Jungle", "Parrot", "Monkey", "Bee",   "Lion",
           "Tiger", "Duck",  "Frog",   "Owl",    "Bear",   "Rabbit", "Racoon"};
}

// Picks a word at random and starts its count from zero; with an empty list the current word and
// count stay. The index is valid only because the integer range leaves out its upper bound.
void PowerupController::assignNewWord() {
  if (!words.empty()) {
    collectedWord = 0;
    activeWord = words[eng::Random::range(0, static_cast<int>(words.size()))];
  }
  refreshLetterPowerups();
  refreshCollectedLetterLabel();
}

// Turns every pooled letter pickup into the next letter needed, so letters are collected in order.
// With "Bee" and one letter collected, index 1 gives "e", and only the child of that name stays
// active; case is ignored on both sides. A finished word has no next letter, hence the early
// return.
void PowerupController::refreshLetterPowerups() {
  if (activeWord.empty() || collectedWord >= static_cast<int>(activeWord.size())) return;
  const std::string letter = lower(activeWord.substr(collectedWord, 1));
  forPooled("letter", "letters", [&](GameObject& letters) {
    for (eng::Transform* c : letters.transform().children())
      c->gameObject()->setActive(lower(c->gameObject()->name()) == letter);
  });
}

// The total comes first: two letters of "Zebra" read as "5/2".
void PowerupController::refreshCollectedLetterLabel() {
  if (eng::Text* t = lblCollectedLetterCount.get())
    t->setText(std::to_string(activeWord.size()) + "/" + std::to_string(collectedWord));
}

// Collected letters are shown in red by placing the closing tag after them: "Zebra" with two
// collected becomes "Ze</color>bra" before upper-casing. The insert position is capped at the
// word's length, as a larger one would make insert throw.
void PowerupController::showLetterBoard() {
  std::string w = activeWord;
  w.insert(std::min<size_t>(collectedWord, w.size()), "</color>");
  // The opening tag stays as written; the word and its closing tag are upper-cased.
  if (eng::Text* t = lblWord.get()) t->setText("<color=red>" + upper(w));
  if (GameObject* panel = letterBoardPanel.get()) panel->setActive(true);
  if (eng::TweenPosition* tw = letterBoardTween.get()) tw->PlayForward();
  hideTweenPanel(letterBoardTween.get());
}

// The count goes up first, so the board, the sound and the label already include this letter. The
// last letter clears the remaining letter pickups and pays the reward; an earlier one sets the
// pool to the next letter. wordCompleted keeps the reward from being paid again for further
// pickups.
void PowerupController::doLetterCollected() {
  if (wordCompleted || activeWord.empty()) return;
  ++collectedWord;
  showLetterBoard();
  stepSound(static_cast<int>(activeWord.size()), collectedWord);
  refreshCollectedLetterLabel();
  if (collectedWord == static_cast<int>(activeWord.size())) {
    clearAllRemainPowerupsForType(TrackObject::ObjectType::PickableLetter);
    if (AudioController* a = AudioController::Instance())
      a->playSound("PowerupLetterComplete", false);
    showMessage("You got 500 coins !", 3.f);
    addCoinsOnGui(500, 4.f);
    wordCompleted = true;
  } else {
    refreshLetterPowerups();
  }
}

void PowerupController::assignNewFruits() {
  activeFruits = eng::Random::range(4, 9);
  collectedFruits = 0;
  refreshCollectedFruitsLabel();
}

// Each pooled pickup draws its own fruit, so they can differ from one another. All children are
// hidden before one is shown, which leaves exactly one visible; a holder without children is
// skipped, as there would be nothing to index.
void PowerupController::shuffleFruits() {
  forPooled("fruit", "fruits", [](GameObject& fruits) {
    const int n = fruits.transform().childCount();
    if (n == 0) return;
    for (eng::Transform* c : fruits.transform().children()) c->gameObject()->setActive(false);
    fruits.transform().child(eng::Random::range(0, n))->gameObject()->setActive(true);
  });
}

void PowerupController::refreshCollectedFruitsLabel() {
  if (eng::Text* t = lblCollectedFruitCount.get())
    t->setText(std::to_string(activeFruits) + "/" + std::to_string(collectedFruits));
}

// Works like doLetterCollected, but any fruit counts, so there is no order to keep and the pool is
// merely shuffled between pickups. The check for a positive activeFruits also protects the
// division in stepSound.
void PowerupController::doFruitCollected() {
  if (fruitsCompleted || activeFruits <= 0) return;
  ++collectedFruits;
  stepSound(activeFruits, collectedFruits);
  if (AudioController* a = AudioController::Instance()) a->playSound("PowerupEat", false);
  refreshCollectedFruitsLabel();
  if (collectedFruits == activeFruits) {
    clearAllRemainPowerupsForType(TrackObject::ObjectType::PickableFruit);
    if (AudioController* a = AudioController::Instance())
      a->playSound("PowerupLetterComplete", false);
    showMessage("Wo hoo! You collected all fruits!", 0.5f);
    showMessage(" You got 500 coins", 5.f);
    addCoinsOnGui(500, 6.f);
    fruitsCompleted = true;
  } else {
    shuffleFruits();
  }
}
