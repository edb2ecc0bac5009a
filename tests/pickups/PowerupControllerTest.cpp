// The power-up controller: its spawn records and turns, the refusals (a running power-up, a
// finished collection), the track population asking it, the pickup component, removing
// placed pickups, the message board's timing and the coin bonus payout.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "pickups/PowerupPickup.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "runner/Controller.h"
#include "tests/pickups/PowerupsFixture.h"

using powerups_fixture::PowerupsWorld;
using Kind = PowerUpType;
using Type = TrackObject::ObjectType;

namespace {
// The five kinds that the records cover, listed in another order than the records themselves, so a
// loop over them has to look each record up by kind.
const Kind kKinds[] = {Kind::Letter, Kind::Vacuum, Kind::Fruit, Kind::Bomb, Kind::Bomb1};

// Answers of n requests of one kind.
std::vector<bool> requests(PowerupController& pc, Kind kind, int n) {
  std::vector<bool> out;
  for (int i = 0; i < n; ++i) {
    // One request is both calls in this order: the first moves the kind's turn on and leaves the
    // result in canSpawn, the second gives the final answer, which a running power-up or a
    // finished collection can still turn into a refusal.
    pc.peakPowerUp(kind);
    out.push_back(pc.isPowerUpCanSpawn(kind));
  }
  return out;
}
}  // namespace

// The turns are drawn at random, so the test checks their bounds and not their values. The upper
// bound is exclusive: a letter's maxSpawn of 3 allows the turns 0, 1 and 2, a magnet's 2 allows 0
// and 1.
TEST(PowerupController, CreationFillsOneRecordPerKindWithADrawnTurnAndTheWords) {
  PowerupsWorld w("pu-records");
  struct Expect {
    Kind kind;
    float duration;
    int maxSpawn;
  };
  const std::vector<Expect> expected = {{Kind::Letter, 0.f, 3},
                                        {Kind::Fruit, 0.f, 3},
                                        {Kind::Vacuum, 10.f, 2},
                                        {Kind::Bomb, 10.f, 2},
                                        {Kind::Bomb1, 10.f, 2}};
  // Fatal on purpose: the loop below indexes the controller's records by the expected list, so the
  // sizes have to agree first.
  ASSERT_EQ(w.pc()->powerUps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const PowerUp& p = w.pc()->powerUps[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.powerUpType, expected[i].kind);
    EXPECT_FLOAT_EQ(p.duration, expected[i].duration);
    EXPECT_EQ(p.minSpawn, 0);
    EXPECT_EQ(p.maxSpawn, expected[i].maxSpawn);
    EXPECT_GE(p.spawnAt, 0);
    EXPECT_LT(p.spawnAt, expected[i].maxSpawn);
    EXPECT_EQ(p.counter, 0);
    EXPECT_FALSE(p.active);
  }
  EXPECT_EQ(w.pc()->words.size(), 15u);
  // No run has started: the word is chosen by the game's reset.
  EXPECT_TRUE(w.pc()->activeWord.empty());
}

// The scene's list takes the place of the five built-in records, hence a size of 2 and not 7. The
// range 0 to 1 leaves 0 as the only turn that can be drawn, so the first record's answers
// alternate whatever the random numbers are.
TEST(PowerupController, SceneRecordsReplaceTheConstructionOnesAndOnlyTheFirstOfAKindCounts) {
  PowerupsWorld w("pu-scene-records", R"(, "powerUps": [
      {"powerUpType": "Letter", "minSpawn": 0, "maxSpawn": 1},
      {"powerUpType": "Letter", "minSpawn": 5, "maxSpawn": 6, "spawnAt": 5}])");
  ASSERT_EQ(w.pc()->powerUps.size(), 2u);
  EXPECT_EQ(requests(*w.pc(), Kind::Letter, 3), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(w.pc()->powerUps[1].counter, 0) << "the second letter record is never consulted";
  // A kind without a record is refused with a message naming the kind.
  EXPECT_EQ(requests(*w.pc(), Kind::Bomb, 1), std::vector<bool>{false});
  // The message gives the kind as its enum number, which is 3 for Bomb; reordering PowerUpType
  // would break this text.
  EXPECT_TRUE(w.world.log().contains("no spawn record for power-up type 3"));
}

// A request succeeds when the counter has reached spawnAt; the one after it is refused, and by
// then a new turn is drawn and counting starts over. With spawnAt 2 the counts 0 and 1 are
// refused, 2 succeeds and the next is refused, so successes are the 3rd and 7th requests, four
// apart.
TEST(PowerupController, EachKindLetsThroughOneRequestInSpawnAtPlusTwo) {
  PowerupsWorld w("pu-turns");
  struct Case {
    int minSpawn, maxSpawn, firstSpawnAt;
    std::vector<bool> answers;
  };
  // Each range is one wide, so every redraw gives minSpawn and the answers are fixed. In the last
  // case the first turn is 0, below the range, and the later ones are 1: success comes at once,
  // then on every third request.
  const std::vector<Case> cases = {
      {0, 1, 0, {true, false, true, false, true, false}},
      {2, 3, 2, {false, false, true, false, false, false, true, false}},
      {1, 2, 0, {true, false, false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minSpawn);
    PowerUp* p = w.pc()->getPowerUp(Kind::Letter);
    *p = PowerUp{};
    // The reset above also cleared the kind, and it is not set again here. The lookup in
    // requests() still finds this record only because a default PowerUp counts as a Letter.
    p->minSpawn = c.minSpawn;
    p->maxSpawn = c.maxSpawn;
    p->spawnAt = c.firstSpawnAt;
    EXPECT_EQ(requests(*w.pc(), Kind::Letter, static_cast<int>(c.answers.size())), c.answers);
  }
}

// Uses the letter's built-in range of 0 to 2, where the redraw is really random, and repeats it
// with several seeds so that different redrawn turns are met.
TEST(PowerupController, ConstructionLetterAtTurnZeroSucceedsThenRefusesThenFollowsTheRedraw) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    PowerupsWorld w("pu-turn0");
    // Seeded after the world is built, so the draws made during creation do not use up the seeded
    // sequence and the redraw below depends on the seed.
    eng::Random::seed(seed);
    PowerUp* p = w.pc()->getPowerUp(Kind::Letter);
    p->spawnAt = 0;
    const std::vector<bool> first = requests(*w.pc(), Kind::Letter, 2);
    EXPECT_EQ(first, (std::vector<bool>{true, false}));
    const int redrawn = p->spawnAt;
    ASSERT_GE(redrawn, 0);
    ASSERT_LT(redrawn, 3);
    // Counting has started over after the refusal, so the third request succeeds only if the new
    // turn is 0. A redrawn 2 would give two more refusals before the next success.
    EXPECT_EQ(requests(*w.pc(), Kind::Letter, 1), std::vector<bool>{redrawn == 0}) << seed;
  }
}

TEST(PowerupController, RequestsOfOneKindDoNotAdvanceAnother) {
  PowerupsWorld w("pu-separate");
  // A copy, not a pointer: the record itself could change during the requests, and the comparison
  // needs the old values.
  const PowerUp before = *w.pc()->getPowerUp(Kind::Fruit);
  // Seven requests are enough to pass a redraw: the letter's latest turn is 2, so its first cycle
  // ends by the fourth request. A counter or turn shared between kinds would therefore show up.
  requests(*w.pc(), Kind::Letter, 7);
  requests(*w.pc(), Kind::Bomb, 7);
  EXPECT_EQ(w.pc()->getPowerUp(Kind::Fruit)->counter, before.counter);
  EXPECT_EQ(w.pc()->getPowerUp(Kind::Fruit)->spawnAt, before.spawnAt);
}

// Separates the two halves of a request: canSpawn tells whether the turn came, while the final
// answer also looks at the running power-up. Refused turns are lost and not saved up for when the
// power-up ends.
TEST(PowerupController, WhileAPowerUpRunsEveryKindIsRefusedButStillAdvances) {
  PowerupsWorld w("pu-active");
  w.pc()->activatePowerUp(Kind::Vacuum);
  for (const PowerUp& p : w.pc()->powerUps) EXPECT_EQ(p.active, p.powerUpType == Kind::Vacuum);
  for (Kind k : kKinds) {
    SCOPED_TRACE(static_cast<int>(k));
    PowerUp* p = w.pc()->getPowerUp(k);
    // Turn 0 with a counter of 0 makes the very next request the kind's turn, so the refusal below
    // can come only from the running magnet.
    p->spawnAt = 0;
    p->counter = 0;
    w.pc()->peakPowerUp(k);
    EXPECT_TRUE(p->canSpawn) << "the turn came";
    EXPECT_EQ(p->counter, 1) << "and was used up";
    EXPECT_FALSE(w.pc()->isPowerUpCanSpawn(k));
  }
  w.pc()->activatePowerUp(Kind::Bomb);
  EXPECT_FALSE(w.pc()->getPowerUp(Kind::Vacuum)->active) << "only one kind runs";
  // The loop above left counters at 1 and canSpawn set, so the checks that follow show that
  // stopping the power-ups also restarts the turns.
  w.pc()->DeActivateAllPowerUps();
  EXPECT_FALSE(w.pc()->isAnyPowerupActive());
  for (const PowerUp& p : w.pc()->powerUps) {
    EXPECT_FALSE(p.canSpawn);
    EXPECT_EQ(p.counter, 0);
  }
}

TEST(PowerupController, AFinishedCollectionIsRefusedEvenOnItsTurn) {
  struct Case {
    Kind kind;
    // A pointer to the flag lets one body check both collections; each case gets its own world, so
    // the flag of the first does not leak into the second.
    bool PowerupController::*done;
  };
  for (const Case& c : {Case{Kind::Letter, &PowerupController::wordCompleted},
                        Case{Kind::Fruit, &PowerupController::fruitsCompleted}}) {
    PowerupsWorld w("pu-done");
    w.pc()->*c.done = true;
    PowerUp* p = w.pc()->getPowerUp(c.kind);
    p->spawnAt = 0;
    w.pc()->peakPowerUp(c.kind);
    EXPECT_TRUE(p->canSpawn);
    EXPECT_FALSE(w.pc()->isPowerUpCanSpawn(c.kind));
    // The other collection is not affected.
    const Kind other = c.kind == Kind::Letter ? Kind::Fruit : Kind::Letter;
    w.pc()->getPowerUp(other)->spawnAt = 0;
    w.pc()->getPowerUp(other)->counter = 0;
    w.pc()->peakPowerUp(other);
    EXPECT_TRUE(w.pc()->isPowerUpCanSpawn(other));
  }
}

TEST(PowerupController, ResetRedrawsTheRecordsAndStartsBothCollections) {
  PowerupsWorld w("pu-reset");
  // Everything the reset has to restore is first moved off its starting value, otherwise the
  // checks below would pass on a fresh controller too.
  w.pc()->activatePowerUp(Kind::Vacuum);
  w.pc()->wordCompleted = true;
  w.pc()->fruitsCompleted = true;
  w.pc()->collectedFruits = 3;
  requests(*w.pc(), Kind::Letter, 4);
  w.pc()->Reset();
  for (const PowerUp& p : w.pc()->powerUps) {
    EXPECT_FALSE(p.active);
    EXPECT_FALSE(p.canSpawn);
    EXPECT_EQ(p.counter, 0);
    EXPECT_LT(p.spawnAt, p.maxSpawn);
  }
  EXPECT_FALSE(w.pc()->wordCompleted);
  EXPECT_FALSE(w.pc()->fruitsCompleted);
  EXPECT_EQ(w.pc()->collectedWord, 0);
  EXPECT_FALSE(w.pc()->activeWord.empty());
  EXPECT_EQ(w.pc()->collectedFruits, 0);
  EXPECT_GE(w.pc()->activeFruits, 4);
  EXPECT_LE(w.pc()->activeFruits, 8);
  // The labels read needed, slash, collected: a drawn count of 5 shows as "5/0" at the start of a
  // run.
  EXPECT_EQ(w.text("UI/FruitCount"), std::to_string(w.pc()->activeFruits) + "/0");
  EXPECT_EQ(w.text("UI/LetterBoard/Count"), std::to_string(w.pc()->activeWord.size()) + "/0");
}

TEST(PowerupController, ResetDrawsEveryFruitCountFromFourToEight) {
  PowerupsWorld w("pu-fruit-counts");
  std::vector<int> seen(10, 0);
  for (int i = 0; i < 200; ++i) {
    // With five counts drawn evenly, the chance that 200 resets miss a given one is about 0.8 to
    // the power 200, so a gap means a wrong range and not bad luck.
    w.pc()->Reset();
    // The checked at() throws on a count outside 0 to 9 instead of writing past the vector.
    ++seen.at(w.pc()->activeFruits);
  }
  // Compares both ways: each count from 4 to 8 has to turn up, and no other may.
  for (int n = 0; n < 10; ++n) EXPECT_EQ(seen[n] > 0, n >= 4 && n <= 8) << n;
}

TEST(PowerupController, TheTrackAsksForEachDrawnCopyAndParksTheRefusedOnes) {
  PowerupsWorld w("pu-population");
  PowerUp* letter = w.pc()->getPowerUp(Kind::Letter);
  // A range of 0 to 1 with the counter at 0 makes the letter's answers alternate, starting with a
  // yes, as the loop below expects.
  letter->minSpawn = letter->spawnAt = 0;
  letter->maxSpawn = 1;
  letter->counter = 0;
  for (bool expected : {true, false, true}) {
    eng::GameObject* copy = w.gen()->getRandomTrackObjectByType(Type::PickableLetter);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(w.gen()->checkPowerUpSpawning(copy), expected);
    // An accepted copy stays handed out and active. A refused one is switched off, marked free and
    // moved back to the pool's parking position, so it can be drawn again.
    EXPECT_EQ(copy->getComponent<TrackObject>()->positioned, expected);
    EXPECT_EQ(copy->activeSelf(), expected);
    if (!expected) {
      EXPECT_EQ(copy->transform().position(), w.gen()->rootPos);
    }
  }
  // A running magnet refuses; the letter's turn is still used up.
  w.pc()->activatePowerUp(Kind::Vacuum);
  const int before = letter->counter;
  eng::GameObject* copy = w.gen()->getRandomTrackObjectByType(Type::PickableLetter);
  EXPECT_FALSE(w.gen()->checkPowerUpSpawning(copy));
  // The counter may go up or start over from 0, depending on where the cycle stands, so only a
  // change is checked.
  EXPECT_NE(letter->counter, before);
  EXPECT_FALSE(copy->getComponent<TrackObject>()->positioned);
}

TEST(PowerupController, ClearingRemovesOnlyTheChosenPlacedPickups) {
  PowerupsWorld w("pu-clear");
  eng::GameObject* letter = w.place(Type::PickableLetter);
  eng::GameObject* fruit = w.place(Type::PickableFruit);
  eng::GameObject* magnet = w.place(Type::PowerupVacuum);
  eng::GameObject* bomb = w.place(Type::PowerupBomb);
  // A second magnet shows that the clearing goes through all placed copies and does not stop at
  // the first of a kind.
  eng::GameObject* magnet2 = w.place(Type::PowerupVacuum);
  // A placeholder of the piece stays whatever its kind.
  eng::GameObject* holder = w.world.engine().createObject("placeholder", w.pieceObjects());
  holder->addComponent<TrackObject>()->placeHolder = true;
  // The placeholder is given the group that the clearing removes, so the placeHolder flag is the
  // only thing that keeps it on the piece.
  holder->getComponent<TrackObject>()->objectGroup = TrackObject::ObjectGroup::PowerUps;

  // Parked copies are both moved to another parent and switched off; being on the piece means
  // passing both tests.
  auto onPiece = [&](eng::GameObject* g) {
    return g->transform().parent() == &w.pieceObjects()->transform() && g->activeSelf();
  };
  // Picking one power-up removes the other placed power-ups, the magnets and the shield here, but
  // leaves the letter and fruit, which are collections.
  w.pc()->clearAllPowerupsAfterPickOne();
  for (eng::GameObject* g : {magnet, bomb, magnet2}) {
    EXPECT_FALSE(onPiece(g)) << g->name();
    EXPECT_FALSE(g->getComponent<TrackObject>()->positioned);
    EXPECT_EQ(g->transform().position(), w.gen()->rootPos);
  }
  EXPECT_TRUE(onPiece(letter));
  EXPECT_TRUE(onPiece(fruit));
  EXPECT_TRUE(onPiece(holder));

  w.pc()->clearAllRemainPowerupsForType(Type::PickableFruit);
  EXPECT_FALSE(onPiece(fruit));
  EXPECT_TRUE(onPiece(letter));
}

TEST(PowerupController, PickingUpParksThePickupWithTheSoundAndTheEffect) {
  PowerupsWorld w("pu-pickup");
  // The reset chooses the word, so the letter picked up below has a collection to count towards.
  w.pc()->Reset();
  for (Type t : {Type::PowerupVacuum, Type::PowerupBomb, Type::PickableLetter}) {
    SCOPED_TRACE(static_cast<int>(t));
    eng::GameObject* g = w.place(t);
    // The sound from the previous pass may still be playing; stopping it makes the later isPlaying
    // check prove that this pickup started it.
    w.sound("PowerupPoof")->stop();
    // Counted anew on each pass, because rings of earlier pickups may still be under the root.
    const int effects = w.world.find("EffetcsRoot")->transform().childCount();
    ASSERT_NE(g->getComponent<Powerup>(), nullptr) << "the template carries the pickup component";
    g->getComponent<Powerup>()->pickUp();
    EXPECT_FALSE(g->activeSelf());
    EXPECT_FALSE(g->getComponent<TrackObject>()->positioned);
    EXPECT_EQ(g->transform().parent(), &w.world.find("TrackObjectsRoot")->transform());
    EXPECT_EQ(g->transform().position(), w.gen()->rootPos);
    EXPECT_TRUE(w.sound("PowerupPoof")->isPlaying());
    EXPECT_GT(w.world.find("EffetcsRoot")->transform().childCount(), effects) << "pickup ring";
  }
  EXPECT_EQ(w.pc()->collectedWord, 1) << "only the letter is a collection";
}

TEST(PowerupController, TheRunnersTouchOfAPickupTriggerCollectsIt) {
  PowerupsWorld w("pu-touch");
  w.pc()->Reset();
  for (Type t : {Type::PickableLetter, Type::PickableFruit, Type::PowerupVacuum}) {
    SCOPED_TRACE(static_cast<int>(t));
    eng::GameObject* g = w.place(t);
    eng::GameObject* trigger = g->findChild("trigger");
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(trigger->tag(), "powerup");
    // The fixture's Player has no mover and the Controller is disabled, so no real contact can
    // happen; the trigger is handed to the runner's own handler instead.
    Controller::Instance()->OnCharacterColliderEnterTrigger(trigger->getComponent<eng::Collider>());
    EXPECT_FALSE(g->activeSelf());
    EXPECT_FALSE(g->getComponent<TrackObject>()->positioned);
  }
  EXPECT_EQ(w.pc()->collectedWord, 1);
  EXPECT_EQ(w.pc()->collectedFruits, 1);
}

TEST(PowerupController, CoinBonusPaysTwentyFiveEveryTwentiethOfASecondAfterItsDelay) {
  PowerupsWorld w("pu-bonus");
  w.score()->currentCoins = 0;
  w.score()->scoresLock = true;  // the bonus is added directly, lock or not
  // The fixture has already stepped once, so game time is not zero here and the ticks are measured
  // from this reading.
  const float start = eng::Time::time();
  w.pc()->addCoinsOnGui(500, 4.f);
  struct Tick {
    float at;
    int coins;
    float pitch;
  };
  std::vector<Tick> ticks;
  int last = 0;
  w.sound("PowerupDefault")->stop();
  // 600 steps of 0.01 s cover six seconds: the 4 s delay, about one second of ticks, and room for
  // the waits to run late.
  for (int f = 0; f < 6 * 100; ++f) {
    w.world.step(1, 0.01);
    eng::AudioSource* s = w.sound("PowerupDefault");
    if (s->isPlaying()) {
      ticks.push_back({eng::Time::time() - start, w.score()->currentCoins - last, s->pitch});
      last = w.score()->currentCoins;
      // A playing sound is how a tick is noticed, so it is stopped at once; otherwise every
      // following frame would count as another tick.
      s->stop();
    }
  }
  // 500 coins at 25 each take 20 payments, and one tick before them sounds without paying, which
  // makes 21.
  ASSERT_EQ(ticks.size(), 21u);
  EXPECT_EQ(w.score()->currentCoins, 500);
  for (size_t k = 0; k < ticks.size(); ++k) {
    SCOPED_TRACE(k);
    // A wait can end only on a frame, so each tick may add some lateness to the next; the
    // tolerance grows with k, from 0.015 s to 0.315 s at the last one.
    EXPECT_NEAR(ticks[k].at, 4.f + 0.05f * k, 0.015f * (k + 1));
    EXPECT_EQ(ticks[k].coins, k == 0 ? 0 : 25);
    // The pitch climbs 0.015 per tick, from 1.0 to 1.3 at the twentieth payment.
    EXPECT_NEAR(ticks[k].pitch, 1.f + 0.3f * 0.05f * k, 1e-4f);
  }
}

TEST(PowerupController, OverlappingMessagesEachShowAtTheirDelayAndHideThreeSecondsLater) {
  PowerupsWorld w("pu-messages");
  // Both messages are requested at the same moment, so their delays run side by side: the first
  // shows at 0.5 s and starts to leave at 3.5 s, the second at 5 s and 8 s.
  w.pc()->showMessage("first", 0.5f);
  w.pc()->showMessage("second", 5.f);
  struct Check {
    double at;
    const char* text;
    float y;
  };
  // The board slides in a quarter second, stays until 3 s after the message appeared, slides out.
  const std::vector<Check> checks = {
      {0.4, "", 0.f},      {0.9, "first", 100.f},  {3.4, "first", 100.f},  {3.9, "first", 0.f},
      {4.9, "first", 0.f}, {5.4, "second", 100.f}, {7.9, "second", 100.f}, {8.4, "second", 0.f}};
  double now = 0.0;
  for (const Check& c : checks) {
    // run() takes a length of time while the table holds moments, so only the difference is run:
    // from 0.4 to 0.9 that is half a second.
    w.world.run(c.at - now);
    now = c.at;
    SCOPED_TRACE(c.at);
    // Hiding moves the board but leaves its text, so "first" is still expected at 4.9 s with the
    // board at y 0.
    EXPECT_EQ(w.text("UI/MessageBoard/Text"), c.text);
    EXPECT_NEAR(w.boardY("UI/MessageBoard"), c.y, 1e-3f);
  }
}

// The checks fall at 0.9, 1.1, 2.95 and 4.15 s, on either side of the message's one second and the
// payment's three. The 100 coins need four payments of 25, so they are all in well before the last
// check.
TEST(PowerupController, AchievementPointsShowTheMessageAfterOneSecondAndPayAfterThree) {
  PowerupsWorld w("pu-achievement");
  w.score()->currentCoins = 10;
  w.pc()->addAchievementPoints("Well run", 100);
  EXPECT_TRUE(w.sound("PowerupLetterComplete")->isPlaying());
  w.world.run(0.9);
  EXPECT_EQ(w.text("UI/MessageBoard/Text"), "");
  w.world.run(0.2);
  EXPECT_EQ(w.text("UI/MessageBoard/Text"), "Well run");
  w.world.run(1.85);
  EXPECT_EQ(w.score()->currentCoins, 10);
  w.world.run(1.2);
  EXPECT_EQ(w.score()->currentCoins, 110);
}

TEST(PowerupController, TheMainSceneLinksTheBoardsAndARunPlacesPickups) {
  testing_support::TestWorld world{"pu-main"};
  eng::Prefs::setInt("firstStart", 1);  // a returning player: no tutorial piece
  eng::Prefs::setInt("tutorial", 0);
  ASSERT_TRUE(world.loadScene("Main"));
  world.step(2);
  PowerupController* pc = PowerupController::Instance();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(GameGlobals::Instance()->powerupController.get(), pc);
  // A reference that the scene fails to resolve stays null, so this catches a renamed or moved
  // board object.
  for (bool set : {pc->letterBoardPanel.get() != nullptr, pc->letterBoardTween.get() != nullptr,
                   pc->lblWord.get() != nullptr, pc->lblCollectedLetterCount.get() != nullptr,
                   pc->lblCollectedFruitCount.get() != nullptr,
                   pc->messageBoardTween.get() != nullptr, pc->lblMessage.get() != nullptr})
    EXPECT_TRUE(set);
  for (const char* t : {"pickable_letter", "pickable_fruit", "powerup_magnet"})
    EXPECT_FALSE(world.log().contains(t)) << "no complaint about " << t;

  // Starts a run the way the game does, through the state's own list of actions; the controller's
  // reset is expected to come from there and is not called by the test.
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  world.step();
  ASSERT_FALSE(pc->activeWord.empty()) << "the run's reset chose a word";
  EXPECT_EQ(world.find("UI/HUD/Collections/Letters")->getComponent<eng::Text>()->text,
            std::to_string(pc->activeWord.size()) + "/0");
  // Down the track (the runner moved by hand): pickups of both groups are placed.
  Controller::Instance()->setEnabled(false);
  eng::GameObject* runner = world.find("Player");
  int placedPickups = 0;
  // Moves in steps of 25 units and stops at the first step with a placed pickup, giving up after
  // 200 steps. Placement is random, so the test asks only that one turns up within 5000 units.
  for (float z = 0.f; z < 5000.f && placedPickups == 0; z += 25.f) {
    runner->transform().setPosition({0.f, 0.f, z});
    world.step();
    for (const auto& r : TrackGenerator::Instance()->trackObjectPool) {
      TrackObject* to = r->getComponent<TrackObject>();
      // Either group is enough to end the search: magnets and the like are PowerUps, letters and
      // fruit are Pickables.
      if (to->positioned && (to->objectGroup == TrackObject::ObjectGroup::PowerUps ||
                             to->objectGroup == TrackObject::ObjectGroup::Pickables))
        ++placedPickups;
    }
  }
  EXPECT_GT(placedPickups, 0);
  // Shows that each kind the track asked for on the way had a spawn record.
  EXPECT_FALSE(world.log().contains("no spawn record"));
}
