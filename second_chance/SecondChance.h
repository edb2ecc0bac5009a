#pragma once
// A second chance after a crash: the game-over panel offers CONTINUE for coins, with the price,
// the balance and a ring that runs out in offerSeconds. The price doubles with each use in the
// same run (300, 600, 1200, ...). Taking it spends the price at once, clears the obstacles just
// ahead, and the run goes on with its score and coins after a 3, 2, 1 (a ResumeCountdown). No
// offer after a fall or a stall, nor in the tutorial; with too few coins the panel says so and
// the run ends at once. Declining (the ring, MENU, PLAY AGAIN, the back key) ends the run as
// before: onDeclined runs what a game over does with the run (its saving, the count-down).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class ResumeCountdown;

class SecondChance : public eng::Component {
 public:
  static SecondChance* Instance() { return instance.get(); }

  int basePrice = 300;                   // coins for the first use in a run
  float offerSeconds = 5.f;              // how long the offer stands
  float clearAhead = 60.f;               // obstacles starting this close ahead are cleared
  float clearMovingAhead = 140.f;        // the same for obstacles that come towards the runner
  eng::Ref<eng::GameObject> offerPanel;  // CONTINUE, its price, the balance, the ring
  eng::Ref<eng::Image> ring;             // filled to the time left
  eng::Ref<eng::Text> priceLabel;
  eng::Ref<eng::Text> balanceLabel;
  eng::Ref<eng::Text> notice;           // why there is no offer (too few coins)
  eng::Ref<ResumeCountdown> countdown;  // the 3, 2, 1 before the run goes on
  eng::EventList onDeclined;            // the run ends after all
  eng::EventList onTaken;               // the run goes on (after the count)

  void awake() override;
  void onDestroy() override;

  // At a game over: offers CONTINUE when it may be had, else runs onDeclined at once.
  void offer();
  // CONTINUE pressed: pays, clears the way, and starts the count back into the run.
  void take();
  // The offer is turned down (or runs out): onDeclined, once. Nothing while none stands.
  void decline();
  // A new run: the price starts again from basePrice.
  void newRun();

  bool isOffering() const { return offering_; }
  // What CONTINUE costs now, and the coins it is paid from.
  int price() const;
  static int balance();

  static void describe(eng::TypeBuilder<SecondChance>& b);

 private:
  static inline eng::Ref<SecondChance> instance;
  static inline eng::PerEngine instanceKept_{instance};
  eng::Routine runOut();
  void showOffer(bool shown);
  void say(const std::string& text);
  // Deactivates the obstacles near the runner that would end the run again at once.
  void clearTheWay();
  // The runner stands up where it crashed, ready to run on.
  void standUp();
  bool offering_ = false;
  int uses_ = 0;
  float offeredAt_ = 0.f;
  eng::RoutineHandle ringRoutine_;
};
