// deyterolepta ("seconds") is the sky bonus's 10-second count.
#pragma once
// The sky bonus countdown: a label that counts down the saved "deyter" seconds with a pulse a
// second, then brings the runner and the camera back to the track, standing (the start
// countdown sets it off again). Its seconds are seconds of play (PulseCountdown): a pause takes
// nothing off the bonus.
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

class deyterolepta : public eng::Component {
 public:
  // The registered label (null when the scene has none).
  static deyterolepta* Instance() { return instance.get(); }

  int deyt = 0;  // seconds left
  eng::Ref<eng::GameObject> lightt;
  eng::Ref<eng::GameObject> aaa;
  // Run as the countdown starts (the scene shows its banner here).
  eng::EventList onBonusStarted;
  // Run when the runner is back on the track (the scene starts the start countdown here).
  eng::EventList onBonusEnded;

  void awake() override;
  void onDestroy() override;

  // Starts the countdown from the saved "deyter" (10 when absent).
  void playy();
  // One second on: the next number, or the end of the sky bonus at 0 (false: it has ended).
  bool tick();
  // Stops a countdown under way without ending the bonus (the run it belonged to is over):
  // the label empty and at rest, the banner hidden, the light back.
  void cancel();
  bool isCounting() const { return counting_.running(); }

  static void describe(eng::TypeBuilder<deyterolepta>& b);

 private:
  static inline eng::Ref<deyterolepta> instance;
  static inline eng::PerEngine instanceKept_{instance};
  void endBonus();
  void showText(const std::string& text);
  eng::RoutineHandle counting_;
};
