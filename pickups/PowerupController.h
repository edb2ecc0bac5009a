#pragma once
// Manages everything the runner picks up apart from plain coins: whether a magnet, bomb,
// letter or fruit may be placed, what happens when one is collected, the letter and message
// boards and the coin bonuses of the word and fruit collections.
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "base/TrackObject.h"
#include "pickups/PowerUpSpawnRecord.h"
#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Image;
class Text;
class TweenPosition;
}  // namespace eng
class Coin;
class ColliderTrigger;
class GameState;
namespace eng {
class Collider;
}  // namespace eng

class PowerupController : public eng::Component {
 public:
  using powerUpTypes = PowerUpType;
  enum class powerUpMode { Pickable = 0, PowerUp = 1 };

  static PowerupController* Instance() { return instance.get(); }

  eng::Ref<eng::GameObject> player;
  eng::Ref<eng::GameObject> letterBoardPanel;
  eng::Ref<eng::TweenPosition> letterBoardTween;
  eng::Ref<eng::Text> lblWord;
  std::vector<std::string> words;
  std::string activeWord;
  int collectedWord = 0;
  bool wordCompleted = false;
  eng::Ref<eng::Text> lblCollectedLetterCount;
  int activeFruits = 0;
  int collectedFruits = 0;
  bool fruitsCompleted = false;
  eng::Ref<eng::Text> lblCollectedFruitCount;
  eng::Ref<eng::GameObject> powerupPanel;
  eng::Ref<eng::TweenPosition> powerupPanelTween;
  eng::Ref<eng::Image> powerupProgressBar;
  eng::RoutineHandle vacuumPowerupCoroutine;
  eng::Ref<eng::GameObject> PowerupVacuumRef;
  eng::Ref<eng::GameObject> powerupVacuum;
  eng::Ref<eng::GameObject> PowerupVacuumCollider;
  eng::Ref<ColliderTrigger> coinMagnetCollider;
  eng::Ref<eng::TweenPosition> messageBoardTween;
  eng::Ref<eng::Text> lblMessage;
  std::vector<PowerUp> powerUps;
  eng::Ref<eng::GameObject> cam;
  glm::vec3 arxx{0.f};
  glm::vec3 arxxcam{0.f};
  eng::Ref<eng::GameObject> ena;
  eng::Ref<eng::GameObject> dyo;
  eng::Ref<eng::GameObject> tria;
  eng::Ref<GameState> pause;
  eng::Ref<GameState> start;

  void awake() override;
  void onDestroy() override;

  // One placement request for the type (advances its record).
  void peakPowerUp(powerUpTypes type);
  // Whether the object of the type just requested may be placed.
  bool isPowerUpCanSpawn(powerUpTypes type) const;
  // Whether any record is running.
  bool isAnyPowerupActive() const;
  // The first record of the type, or null.
  PowerUp* getPowerUp(powerUpTypes type);
  const PowerUp* getPowerUp(powerUpTypes type) const;
  // Makes exactly the records of the type active.
  void activatePowerUp(powerUpTypes type);
  // Stops every record and redraws its spawn turn.
  void DeActivateAllPowerUps();
  // Starts a run: records redrawn, a new word and fruit count, nothing completed; nothing of
  // the last run's power-ups goes on (its magnet, its sky bonus, its coin bonuses).
  void Reset();
  // The run ends (game over, or left from the pause): the coin bonuses under way are paid at
  // once, so that the run is saved with what it shows. Bound before the run is recorded.
  void payOwedBonuses();
  // Whether a coin bonus has been started and not wholly added yet.
  bool bonusesOwed() const { return !payouts_.empty(); }
  // Between the sky bonus's pickup and the runner's return to the track.
  bool inSkyBonus() const;
  // Coins added by bonuses since the start, and coins the magnet took off the track in play
  // without counting them (it had no model to pull them to); a check reads both.
  int bonusCoinsPaid = 0;
  int coinsLostInFlight = 0;
  // Removes every placed pickup of the track-object type from the laid pieces.
  void clearAllRemainPowerupsForType(TrackObject::ObjectType type);
  // Removes every placed object of group PowerUps from the laid pieces.
  void clearAllPowerupsAfterPickOne();
  // Shows the message on the message board after the delay; it slides out 3 s later.
  void showMessage(const std::string& message, float delayInSeconds);
  // Slides the panel out after 3 s.
  void hideTweenPanel(eng::TweenPosition* tween);
  // Adds the coins to the run over one second, starting after the delay.
  void addCoinsOnGui(int coinsTotal, float delay);
  // A message plus a coin bonus.
  void addAchievementPoints(const std::string& message, int points);

  // Word collection.
  // Fills the animal word list.
  void initWords();
  // Picks a new word and shows its first letter on every letter pickup.
  void assignNewWord();
  // Every pooled letter pickup shows the next missing letter.
  void refreshLetterPowerups();
  // Letter progress, total first.
  void refreshCollectedLetterLabel();
  // The word with its collected part in red, sliding in.
  void showLetterBoard();
  // One letter collected; completing the word pays 500 coins.
  void doLetterCollected();

  // The coin magnet.
  // Starts the magnet: model on the runner, zone and panel shown, the timer task.
  void doVacuumCollected();
  // The magnet's timer: 0.1 s ticks of magnet time, frozen while paused.
  eng::Routine hadleVacuumPowerUp();
  // A collider entered the magnet zone: a coin on the runner's level is pulled in.
  void onCoinEnter(eng::Collider* collider);
  // One pulled coin's flight to the magnet, then its pickup.
  eng::Routine Vacuum(Coin* coin);
  // The magnet's model node on the selected character's model, below the runner.
  static const char* magnetNodePath(int selectedCharacter);

  // The bombs.
  // Arms the shield on the runner.
  void dobombcollected();
  // Starts the sky bonus: the runner and the camera go up to the bonus stage.
  void dobomb1collected();

  // Fruit collection.
  // Picks a new fruit count.
  void assignNewFruits();
  // Every pooled fruit pickup shows a random fruit.
  void shuffleFruits();
  // Fruit progress, total first.
  void refreshCollectedFruitsLabel();
  // One fruit collected; completing the set pays 500 coins.
  void doFruitCollected();

  static void describe(eng::TypeBuilder<PowerupController>& b);

 private:
  // A weak handle: it reads null once the component is gone, however the scene ends.
  static inline eng::Ref<PowerupController> instance;
  static inline eng::PerEngine instanceKept_{instance};
  eng::Routine showMessageRoutine(std::string message, float delayInSeconds);
  eng::Routine hideTweenPanelRoutine(eng::Ref<eng::TweenPosition> tween);
  // A coin bonus under way: the next tick's time and count.
  struct BonusPayout {
    int coinsTotal = 0;
    float t = 0.f;
    int k = 0;
    eng::RoutineHandle routine;
  };
  eng::Routine addCoinsOnGuiRoutine(BonusPayout* payout, float delay);
  // One tick of a payout: its share of coins added (sounding when `audible`); false once it
  // has paid its last.
  bool payTick(BonusPayout& p, bool audible);
  void forgetPayout(const BonusPayout* p);
  std::vector<std::unique_ptr<BonusPayout>> payouts_;
  // Counts the runs begun (Reset): a coin pulled in one run is not counted in another.
  int runSerial_ = 0;
  // The sky bonus of a run that has ended: the stage, the track switch and the camera put back.
  void leaveSkyBonus();
  // A magnet of a run that has ended: stopped quietly.
  void leaveMagnet();
  void removePlaced(bool byType, TrackObject::ObjectType type);
  // The magnet's end: record off, model and zone hidden, panel out.
  void stopMagnet();
};
