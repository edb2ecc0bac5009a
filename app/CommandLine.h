#pragma once
// The command line of stampede.
#include <optional>
#include <string>

struct CommandLine {
  bool headless = false;
  bool fullscreen = false;
  int windowWidth = 540;
  int windowHeight = 960;
  double seconds = -1;  // quit after this much game time; < 0 runs until the window closes
  // Frames a second of a run stepped in fixed frames (headless, replays, timed runs) and, when
  // given, the rate a player's window holds its frames to instead of the display's.
  int frameRate = 60;
  bool frameRateGiven = false;
  bool seedGiven = false;
  unsigned seed = 1;
  std::string dataDir;
  bool mute = false;
  std::string screenshot;
  bool autostart = false;
  bool devEditor = false;
  std::string replay;
  std::string race;        // a run code to race (--race)
  int date = -1;           // the day the daily run is of (--date), UTC days since 1970; < 0: today
  bool autopilot = false;  // the game plays itself
  bool roam = false;       // the autopilot also visits the shop, pauses and fumbles
  bool check = false;      // every frame is held to the game's rules (SeamChecker)
  std::string trace;
  int traceEvery = 1;      // write a trace row every this many frames
  bool wallClock = false;  // the trace also gets the columns that read the clock
  std::string audio;       // "openal", "silent" or empty for the default
  std::string advertUnit;  // "house", "none" or empty for the unit the game was built with
  bool verbose = false;
  bool help = false;

  // Parses argv; on a bad flag returns nullopt with `error` saying which and why.
  static std::optional<CommandLine> parse(int argc, char** argv, std::string& error);
  static const char* usage();
};
