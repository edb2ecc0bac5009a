#pragma once
// One run as it was played, enough to play it again frame for frame: the run's seed (the track
// and its luck), how it began, the engine's clock as it began, the length of
// each frame and the input the game acted on in each (RunInput). No score: a run's score is
// what replaying it gives (RunProof).
#include <cstdint>
#include <vector>

#include "base/RunInput.h"

struct RunRecord {
  // How the run began: from a button (its first frame's input phase starts it), or by the
  // launch's autostart (the scene's first frame starts it).
  enum class Start : uint8_t { Pressed = 0, Autostart = 1 };

  std::uint32_t version = 0;  // the run version it was played with (kRunVersion)
  std::uint32_t seed = 0;     // the run's seed
  Start start = Start::Pressed;
  bool daily = false;          // a daily run (its seed is the day's)
  bool magnetAtStart = false;  // the development start's coin magnet ("skoupa")
  int day = 0;                 // the daily run's day (UTC days since 1970); 0 otherwise
  int character = 0;           // "selected_character"
  // The clock when the run began (in its first frame, after that frame's physics steps).
  double time = 0, fixedTime = 0, unscaledTime = 0;
  std::vector<double> frames;  // the length of each frame, from the run's first
  std::vector<RunInput::Event> events;

  // Game time the run took, its frames summed (what a replay steps).
  double seconds() const;
  bool operator==(const RunRecord&) const = default;
};
