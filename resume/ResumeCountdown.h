#pragma once
// A fair way back into a paused run: the pause screen goes away and "3", "2", "1" count down
// in real seconds (the game's own clock is what the pause holds) before play goes on. Until
// then the game stays paused; the back key during the count brings the pause screen back.
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Text;
}

class ResumeCountdown : public eng::Component {
 public:
  eng::Ref<eng::Text> label;  // shows the count; empty otherwise
  int seconds = 3;
  eng::EventList onCountStarted;    // hides the pause screen
  eng::EventList onCountCancelled;  // shows it again
  eng::EventList onCountFinished;   // resumes the run

  // Starts the count (a count already running goes on).
  void begin();
  // Stops a running count.
  void cancel();
  // What the resume state does: cancels a running count, otherwise starts one.
  void beginOrCancel();
  bool isCounting() const { return counting_.running(); }

  static void describe(eng::TypeBuilder<ResumeCountdown>& b);

 private:
  eng::Routine count();
  void show(const char* text);
  eng::RoutineHandle counting_;
};
