// The word and fruit collections: letter pickups always showing the next missing letter, the
// letter board with the collected part in red, the rising step sounds, the completion
// messages and 500-coin bonuses, and nothing more once a collection is complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "pickups/PowerupPickup.h"
#include "platform/render/FrameDrawList.h"
#include "tests/pickups/PowerupsFixture.h"

using powerups_fixture::PowerupsWorld;
using Type = TrackObject::ObjectType;

namespace {
// Sets the controller's word by hand instead of drawing one. The pickups' shown letter and the
// board's text follow from these fields, so both refresh calls must come after the writes;
// otherwise they would still show the previous word. The fruit collection is left as it was.
void startWord(PowerupController& pc, const std::string& word) {
  pc.activeWord = word;
  pc.collectedWord = 0;
  pc.wordCompleted = false;
  pc.refreshLetterPowerups();
  pc.refreshCollectedLetterLabel();
}

// Places a fresh pickup and calls its own pickUp. A failed ASSERT_NE returns from this helper
// alone: the test is marked as failed, but its body carries on with the next statement.
void pick(PowerupsWorld& w, Type type) {
  eng::GameObject* g = w.place(type);
  Powerup* p = g ? g->getComponent<Powerup>() : nullptr;
  ASSERT_NE(p, nullptr) << "the pickup template carries the pickup component";
  p->pickUp();
}
}  // namespace

TEST(WordsAndFruits, TheWordListIsTheFifteenAnimalsInOrder) {
  PowerupsWorld w("wf-words");
  // The stale entry shows that initWords replaces the list; if it appended, the comparison below
  // would find sixteen words.
  w.pc()->words = {"stale"};
  w.pc()->initWords();
  EXPECT_EQ(w.pc()->words, (std::vector<std::string>{"Zebra", "Snake", "Spider", "Jungle", "Parrot",
                                                     "Monkey", "Bee", "Lion", "Tiger", "Duck",
                                                     "Frog", "Owl", "Bear", "Rabbit", "Racoon"}));
  // Every word of the list comes up in new runs, each with its first letter on every pickup.
  std::vector<std::string> seen;
  // 300 draws over 15 words make a missing word very unlikely: with an even draw, a given word
  // escapes all of them with a chance of (14/15)^300, about one in a billion.
  for (int i = 0; i < 300; ++i) {
    w.pc()->assignNewWord();
    const std::string& word = w.pc()->activeWord;
    if (std::find(seen.begin(), seen.end(), word) == seen.end()) seen.push_back(word);
    // The words start with a capital but the letter models have lower-case names, so "Zebra" must
    // show "z". Comparing against a one-element list also fails when a second model is left
    // visible.
    const std::string first(1, static_cast<char>(std::tolower(word[0])));
    for (eng::GameObject* l : w.pooled("letter"))
      ASSERT_EQ(PowerupsWorld::shown(l, "letters"), std::vector<std::string>{first}) << word;
  }
  EXPECT_EQ(seen.size(), 15u);
}

TEST(WordsAndFruits, EachLetterAdvancesTheWordWhateverThePickupShowed) {
  PowerupsWorld w("wf-zebra");
  startWord(*w.pc(), "Zebra");
  // Placed before any letter was collected: it shows "z" but collects whatever is next.
  eng::GameObject* early = w.place(Type::PickableLetter);
  struct Step {
    const char* board;
    const char* count;
    float pitch;
    const char* nextShown;
  };
  // The pitch is 1 plus 0.005 for each percent collected. One of five letters is 100 / 5 = 20
  // percent, so the first step gives 1 + 20 * 0.005 = 1.1 and the fourth 1.4. The count puts the
  // word's length before the number collected. The fifth letter is missing here because it
  // completes the word, and `early` supplies it at the end.
  const std::vector<Step> steps = {{"<color=red>Z</COLOR>EBRA", "5/1", 1.1f, "e"},
                                   {"<color=red>ZE</COLOR>BRA", "5/2", 1.2f, "b"},
                                   {"<color=red>ZEB</COLOR>RA", "5/3", 1.3f, "r"},
                                   {"<color=red>ZEBR</COLOR>A", "5/4", 1.4f, "a"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.board);
    pick(w, Type::PickableLetter);
    EXPECT_EQ(w.text("UI/LetterBoard/Word"), s.board);
    EXPECT_EQ(w.text("UI/LetterBoard/Count"), s.count);
    EXPECT_NEAR(w.sound("PowerupLetterStep")->pitch, s.pitch, 1e-5f);
    for (eng::GameObject* l : w.pooled("letter"))
      EXPECT_EQ(PowerupsWorld::shown(l, "letters"), std::vector<std::string>{s.nextShown});
    EXPECT_FALSE(w.pc()->wordCompleted);
  }
  EXPECT_TRUE(w.world.find("UI/LetterBoard")->activeSelf());
  w.world.run(0.3);
  EXPECT_NEAR(w.boardY("UI/LetterBoard"), 100.f, 1e-3f) << "the board slid in";
  w.world.run(3.0);
  EXPECT_NEAR(w.boardY("UI/LetterBoard"), 0.f, 1e-3f) << "and out 3 s after the last letter";

  ASSERT_NE(early->getComponent<Powerup>(), nullptr);
  // Four letters are in, so this pickup brings the fifth. What counts is the controller's position
  // in the word, not the model that was visible when the pickup was placed.
  early->getComponent<Powerup>()->pickUp();
  EXPECT_EQ(w.pc()->collectedWord, 5)
      << "the pickup placed while \"z\" was missing gives the \"a\"";
  EXPECT_TRUE(w.pc()->wordCompleted);
}

TEST(WordsAndFruits, TheCollectedPartOfTheBoardIsRed) {
  PowerupsWorld w("wf-red");
  startWord(*w.pc(), "Zebra");
  // Collecting straight through the controller leaves the pickups out of it: two calls give
  // "<color=red>ZE</COLOR>BRA". The text component must match the tags whatever their case, or
  // "BRA" would not come out as a white span of its own.
  w.pc()->doLetterCollected();
  w.pc()->doLetterCollected();
  eng::Text* board = w.world.find("UI/LetterBoard/Word")->getComponent<eng::Text>();
  const std::vector<eng::TextSpan>& spans = board->spans();
  ASSERT_EQ(spans.size(), 2u) << "the upper-case closing tag ends the red part";
  EXPECT_EQ(spans[0].text, "ZE");
  EXPECT_EQ(spans[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(spans[1].text, "BRA");
  EXPECT_EQ(spans[1].color, glm::vec4(1, 1, 1, 1));
}

// The share is an integer division, 100 / 3 = 33, so the pitches are 1.165, 1.33 and 1.495. A
// floating-point share would give about 1.1667 on the first letter, which the tolerance of 1e-5
// tells apart, and the finished word stops just short of 1.5.
TEST(WordsAndFruits, AThreeLetterWordStepsByItsIntegerShare) {
  PowerupsWorld w("wf-bee");
  startWord(*w.pc(), "Bee");
  w.pc()->doLetterCollected();
  EXPECT_EQ(w.text("UI/LetterBoard/Word"), "<color=red>B</COLOR>EE");
  EXPECT_EQ(w.text("UI/LetterBoard/Count"), "3/1");
  for (int k = 1; k <= 3; ++k) {
    // The first letter was collected above, so k = 1 only checks its pitch.
    if (k > 1) w.pc()->doLetterCollected();
    EXPECT_NEAR(w.sound("PowerupLetterStep")->pitch, 33 * k * 0.005f + 1.f, 1e-5f) << k;
  }
  EXPECT_TRUE(w.pc()->wordCompleted);
  EXPECT_EQ(w.text("UI/LetterBoard/Word"), "<color=red>BEE</COLOR>");
}

TEST(WordsAndFruits, CompletingTheWordClearsTheLettersAndPaysFiveHundredOnce) {
  PowerupsWorld w("wf-complete");
  // Starting from 7 coins tells a bonus that is added (507) from one that overwrites the balance
  // (500).
  w.score()->currentCoins = 7;
  startWord(*w.pc(), "Zebra");
  for (int i = 0; i < 4; ++i) w.pc()->doLetterCollected();
  // Both are placed before the completing pick, so they are on the track when the word is
  // finished. The letter must go and the fruit must stay.
  eng::GameObject* left = w.place(Type::PickableLetter);
  eng::GameObject* fruit = w.place(Type::PickableFruit);
  pick(w, Type::PickableLetter);
  EXPECT_TRUE(w.pc()->wordCompleted);
  EXPECT_NEAR(w.sound("PowerupLetterStep")->pitch, 1.5f, 1e-5f);
  EXPECT_TRUE(w.sound("PowerupLetterComplete")->isPlaying());
  EXPECT_FALSE(left->activeSelf()) << "the letters still on the track are taken away";
  EXPECT_FALSE(left->getComponent<TrackObject>()->positioned);
  EXPECT_TRUE(fruit->activeSelf());

  struct Check {
    double at;
    const char* message;
    float boardY;
    int coins;
  };
  // Times count from the completing pick. The message waits until the letter board has had its
  // three seconds, the coins arrive between 3.95 and 5.1 s, and by 6.3 s the board is back at 0
  // with its text still set.
  const std::vector<Check> checks = {{2.9, "", 0.f, 7},
                                     {3.3, "You got 500 coins !", 100.f, 7},
                                     {3.95, "You got 500 coins !", 100.f, 7},
                                     {5.1, "You got 500 coins !", 100.f, 507},
                                     {6.3, "You got 500 coins !", 0.f, 507}};
  double now = 0.0;
  for (const Check& c : checks) {
    // The table holds absolute times, so only the difference is run: from 2.9 to 3.3 is 0.4 s.
    w.world.run(c.at - now);
    now = c.at;
    SCOPED_TRACE(c.at);
    EXPECT_EQ(w.text("UI/MessageBoard/Text"), c.message);
    EXPECT_NEAR(w.boardY("UI/MessageBoard"), c.boardY, 1e-3f);
    EXPECT_EQ(w.score()->currentCoins, c.coins);
  }

  // After the word is complete a letter changes nothing and pays nothing.
  const std::string board = w.text("UI/LetterBoard/Word");
  pick(w, Type::PickableLetter);
  // Seven seconds outlast the whole sequence above, so a second bonus would have been paid by now.
  w.world.run(7.0);
  EXPECT_EQ(w.pc()->collectedWord, 5);
  EXPECT_EQ(w.text("UI/LetterBoard/Word"), board);
  EXPECT_EQ(w.score()->currentCoins, 507);
}

TEST(WordsAndFruits, FruitsStepUpEachPickupShowsOneFruitAndTheSetPaysOnce) {
  PowerupsWorld w("wf-fruits");
  w.pc()->Reset();
  // Set after Reset, so the eight stands whatever Reset writes to the field.
  w.pc()->activeFruits = 8;
  w.score()->currentCoins = 0;
  eng::GameObject* left = w.place(Type::PickableFruit);
  eng::GameObject* letter = w.place(Type::PickableLetter);
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    // Without the stop, a sound still playing from the previous fruit would satisfy the isPlaying
    // check below.
    w.sound("PowerupEat")->stop();
    pick(w, Type::PickableFruit);
    // The integer share of eight fruits is 100 / 8 = 12, so the pitch climbs from 1.06 to 1.48 in
    // steps of 0.06.
    EXPECT_NEAR(w.sound("PowerupLetterStep")->pitch, 12 * k * 0.005f + 1.f, 1e-5f);
    EXPECT_TRUE(w.sound("PowerupEat")->isPlaying());
    EXPECT_EQ(w.text("UI/FruitCount"), "8/" + std::to_string(k));
    for (eng::GameObject* f : w.pooled("fruit"))
      EXPECT_EQ(PowerupsWorld::shown(f, "fruits").size(), 1u);
  }
  EXPECT_TRUE(w.pc()->fruitsCompleted);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_TRUE(letter->activeSelf());
  EXPECT_FALSE(w.world.find("UI/LetterBoard")->activeSelf()) << "no letter board for fruits";

  struct Check {
    double at;
    const char* message;
    int coins;
  };
  // Two messages follow one another here, and the coins come after the second, between 5.95 and
  // 7.1 s. The leading space in the second is part of the expected text.
  const std::vector<Check> checks = {{0.4, "", 0},
                                     {0.6, "Wo hoo! You collected all fruits!", 0},
                                     {5.1, " You got 500 coins", 0},
                                     {5.95, " You got 500 coins", 0},
                                     {7.1, " You got 500 coins", 500}};
  double now = 0.0;
  for (const Check& c : checks) {
    w.world.run(c.at - now);
    now = c.at;
    SCOPED_TRACE(c.at);
    EXPECT_EQ(w.text("UI/MessageBoard/Text"), c.message);
    EXPECT_EQ(w.score()->currentCoins, c.coins);
  }
  pick(w, Type::PickableFruit);
  w.world.run(8.0);
  EXPECT_EQ(w.pc()->collectedFruits, 8);
  EXPECT_EQ(w.score()->currentCoins, 500);
}

TEST(WordsAndFruits, BothCollectionsInOneRunPayFiveHundredEach) {
  PowerupsWorld w("wf-both");
  w.pc()->Reset();
  w.score()->currentCoins = 0;
  startWord(*w.pc(), "Owl");
  w.pc()->activeFruits = 4;
  // "Owl" is complete after three rounds, so the fourth letter falls on a finished word and must
  // pay nothing. The fourth fruit completes its set, which leaves exactly 2 * 500 coins.
  for (int i = 0; i < 4; ++i) {
    pick(w, Type::PickableLetter);
    pick(w, Type::PickableFruit);
  }
  EXPECT_TRUE(w.pc()->wordCompleted);
  EXPECT_TRUE(w.pc()->fruitsCompleted);
  w.world.run(10.0);
  EXPECT_EQ(w.score()->currentCoins, 1000);
  // The next run starts both again.
  w.pc()->Reset();
  EXPECT_FALSE(w.pc()->wordCompleted);
  EXPECT_FALSE(w.pc()->fruitsCompleted);
}

TEST(WordsAndFruits, PickupsWithoutModelsAndMissingLabelsAreSkipped) {
  PowerupsWorld w("wf-missing");
  // Two kinds of gap: `bare` has no "fruits" child at all, while `empty` has a "letters" child
  // with no models under it. They join the pool before Reset and the refresh calls, so those calls
  // have to cope with them.
  eng::GameObject* bare = w.world.engine().createObject("bare");
  bare->addComponent<TrackObject>()->ID = "fruit";
  eng::GameObject* empty = w.world.engine().createObject("empty");
  empty->addComponent<TrackObject>()->ID = "letter";
  w.world.engine().createObject("letters", empty);
  w.gen()->trackObjectPool.push_back(bare);
  w.gen()->trackObjectPool.push_back(empty);
  w.pc()->lblCollectedFruitCount.reset();
  w.pc()->lblCollectedLetterCount.reset();
  w.pc()->Reset();
  startWord(*w.pc(), "Duck");
  w.pc()->activeFruits = 5;
  w.pc()->doLetterCollected();
  w.pc()->doFruitCollected();
  // The counts must still advance although there is no label to write them to.
  EXPECT_EQ(w.pc()->collectedWord, 1);
  EXPECT_EQ(w.pc()->collectedFruits, 1);
}
