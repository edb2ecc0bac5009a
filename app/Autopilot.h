#pragma once
// A player that needs no hands: it looks at the game each frame (the runner and what lies
// ahead on the track, the buttons shown) and answers through the same window events a player
// makes: swipes and taps on the screen, presses of the buttons shown, the back key. It reacts
// a human moment after what it saw (0.15 to 0.25 s), plays a run through the menu (PLAY, then
// MENU at the end) and, when asked to roam, also goes to the shop (buys and selects what it
// can afford, leaves by its button or the back key), toggles the sound, pauses and resumes or
// leaves the run, takes CONTINUE or PLAY AGAIN after a crash, and mixes in random swipes and
// taps so that runs also end. It never changes the game's state itself. Its own random draws come
// from its seed, so a seed plays the same game every time.
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "app/AutopilotPlanner.h"
#include "app/AutopilotView.h"
#include "app/Gestures.h"
#include "platform/app/AppEvent.h"

namespace eng {
class Engine;
class UiSystem;
}  // namespace eng

class Autopilot {
 public:
  Autopilot(unsigned seed, bool roam);

  // Looks at the game as the last frame left it and appends this frame's input to `out`.
  // `width` x `height` is the window the pointer events refer to.
  void frame(eng::Engine& engine, eng::UiSystem& ui, int width, int height,
             std::vector<eng::AppEvent>& out);

  // Runs started so far, and the longest one finished (game seconds from start to its end).
  int runs() const { return runs_; }
  double longestRun() const { return longest_; }

 private:
  struct Scheduled {
    Move move;
    double emitAt;    // game time the finger moves
    double effectAt;  // game time the runner acts on it
    bool emitted = false;
    int seenAt = 0;  // the frame count from which the view shows the move (once emitted)
  };

  // A run in progress: plan, decide and move.
  void play(eng::Engine& engine, double now, int width, int height,
            std::vector<eng::AppEvent>& out);
  // Everything around the runs: menu, game over, shop, dialogs, pause (AutopilotRoam.cpp).
  void useScreens(eng::Engine& engine, eng::UiSystem& ui, const std::string& state, double now,
                  std::vector<eng::AppEvent>& out);
  // While roaming: now and then a pause, a random swipe or tap (AutopilotRoam.cpp).
  void fidget(double now, int frame, int width, int height, std::vector<eng::AppEvent>& out);
  // What of a power-up (or the tutorial) the run is in now, "" for nothing (AutopilotRoam.cpp).
  static std::string runningEpisode();
  void noteState(const std::string& state, double now);
  // Starts the gesture of `move` now; `frame` is the frame count the look was made at.
  void emit(Scheduled& d, int frame, int width, int height, std::vector<eng::AppEvent>& out);
  bool press(const std::string& button, eng::Engine& engine, eng::UiSystem& ui,
             std::vector<eng::AppEvent>& out);
  // Uniform draws from the autopilot's own source.
  double draw(double lo, double hi);
  bool chance(double p) { return draw(0, 1) < p; }

  bool roam_;
  std::mt19937 random_;
  Gestures hand_;
  AutopilotView view_;
  AutopilotPlanner planner_;

  // The run.
  double reaction_ = 0.2;          // before the next decision is acted on
  double frame_ = 1.0 / 60;        // the length of the run's frames
  double latency(Move m) const;    // from the finger's move to the runner's
  std::vector<Action> plan_;       // absolute game times of the planned moves not yet decided
  std::deque<Scheduled> decided_;  // decided, waiting for the finger or for the runner
  double rollStartedAt_ = -1e9;    // when the runner last started a roll of ours
  int runs_ = 0;
  double runStart_ = 0, longest_ = 0;

  // Screens.
  std::string lastState_;
  double stateSince_ = 0;
  double nextScreenAct_ = -1;      // when the next press on this screen is due
  std::vector<std::string> todo_;  // presses still planned on this screen, in order
  double nextFidget_ = 1e9, pauseUntil_ = -1;
  std::string episode_;       // the power-up episode of the last look
  std::string lastPressed_;   // the last button pressed (RESTART starts a new run from the pause)
  bool sloppy_ = false;       // this run mixes in random swipes and taps
  double lookAwayAt_ = 1e18;  // roaming: from then on this run is left to the random input
};
