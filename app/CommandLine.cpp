/*
 * Turns the program's arguments into a CommandLine, or into one message that says what is wrong.
 * parse() walks the arguments once from left to right, and options with a value take the argument
 * after them and check it on the spot. Rules that tie two options together are checked after the
 * walk, so the order in which they were typed does not matter. The first problem ends the parse
 * with nullopt, and a repeated option keeps its last value. Fields left untouched hold the
 * defaults of the struct, several of which double as "not given".
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "app/DecimalNumber.h"
#include "platform/scene_file/SafeText.h"
#include "races/UtcDay.h"

namespace {
// Accepts digits that fill the whole text. std::from_chars refuses an empty text, a sign, a
// leading space and a number too large for unsigned, and the pointer check refuses leftovers:
// "60fps" reads 60 but stops before the "f". `out` may have been written even when the result is
// false, so callers have to look at the result first.
bool parseUnsigned(std::string_view s, unsigned& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The defaults and ranges in this text are written by hand. They have to be changed together with
// the initial values in CommandLine and the checks in parse().
const char* CommandLine::usage() {
  return "usage: stampede [options]\n"
         "  --windowed WxH      window size in pixels (default 540x960)\n"
         "  --fullscreen        start in fullscreen (F11 toggles)\n"
         "  --headless          run without a window or GL (tests, CI)\n"
         "  --seconds N         quit after N seconds of game time\n"
         "  --seed N            seed of the random source\n"
         "  --frame-rate N      frames a second (10 to 1000; default 60 headless, the display's\n"
         "                      refresh in a window)\n"
         "  --data-dir DIR      where the saved values live (default $XDG_DATA_HOME/stampede)\n"
         "  --mute              start with the sound output muted (the saved setting is kept)\n"
         "  --audio openal|silent  sound output (default: openal with a window, silent headless)\n"
         "  --advert-unit house|none  adverts between runs (default: the build's setting)\n"
         "  --screenshot FILE   write a PNG of the frame at --seconds (needs the window)\n"
         "  --autostart         skip the opening scene and start a run\n"
         "  --dev-editor        development start-up values (as in the authoring editor)\n"
         "  --replay FILE       play timed input from FILE\n"
         "  --race CODE         race the run of a run code against its ghost (it is replayed\n"
         "                      first to prove its score; with --autostart the race starts at "
         "once)\n"
         "  --date YYYY-MM-DD   the day (UTC) of the daily run and its streak (default: today)\n"
         "  --autopilot         the game plays itself (through the same input as a player)\n"
         "  --roam              with --autopilot: also the shop, the sound switch, pauses and\n"
         "                      random swipes and taps\n"
         "  --check             hold every frame to the game's rules; the first broken one ends\n"
         "                      the game with exit status 3, the rule, the frame and the state\n"
         "  --trace FILE        write one CSV row per frame to FILE\n"
         "  --trace-every N     with --trace: a row every N frames (long runs)\n"
         "  --wall-clock        the trace also gets the clock's columns: wallTime (real seconds "
         "since\n"
         "                      launch), cpuTime (the process's CPU seconds), allocations (the\n"
         "                      program's heap allocations so far), gameMs and glMs (the frame's\n"
         "                      own work and its GL calls) and overlay (the frame overlay's lines\n"
         "                      while shown)\n"
         "  --verbose           echo the game's diagnostic lines\n"
         "  --help              show this text\n";
}

// Starts at 1 because argv[0] is the program's name. `error` is written just before each nullopt,
// so it has a meaning only when the parse fails.
std::optional<CommandLine> CommandLine::parse(int argc, char** argv, std::string& error) {
  CommandLine c;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Fetches an option's value and moves `i` past it, so the loop does not read the value as an
    // option. Whatever comes next is taken, even if it begins with dashes: "--replay --mute" makes
    // "--mute" the path. When nothing follows, `error` is already set and the caller just returns.
    auto value = [&](const char* flag) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") {
      c.headless = true;
    } else if (a == "--fullscreen") {
      c.fullscreen = true;
    } else if (a == "--mute") {
      c.mute = true;
    } else if (a == "--autostart") {
      c.autostart = true;
    } else if (a == "--dev-editor") {
      c.devEditor = true;
    } else if (a == "--autopilot") {
      c.autopilot = true;
    } else if (a == "--roam") {
      c.roam = true;
    } else if (a == "--check") {
      c.check = true;
    } else if (a == "--wall-clock") {
      c.wallClock = true;
    } else if (a == "--verbose") {
      c.verbose = true;
    } else if (a == "--help" || a == "-h") {
      // Only sets a flag: the rest of the line is still checked, so "--help --bogus" fails on the
      // second option.
      c.help = true;
    } else if (a == "--windowed") {
      const char* v = value("--windowed");
      if (!v) return std::nullopt;
      std::string_view s = v;
      // Splits at the first "x": "540x960" gives 540 and 960, while "540x960x2" fails because
      // "960x2" is not a whole number. The test for a missing "x" comes first in the condition, so
      // the halves are cut only when there is one.
      size_t x = s.find('x');
      unsigned w = 0, h = 0;
      if (x == std::string_view::npos || !parseUnsigned(s.substr(0, x), w) ||
          !parseUnsigned(s.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
        error = "--windowed expects WIDTHxHEIGHT (64..16384), got \"" + std::string(s) + "\"";
        return std::nullopt;
      }
      c.windowWidth = static_cast<int>(w);
      c.windowHeight = static_cast<int>(h);
    } else if (a == "--seconds") {
      const char* v = value("--seconds");
      if (!v) return std::nullopt;
      // Negative values are refused because a negative `seconds` means no time limit. Zero is a
      // valid limit and counts as given.
      if (!parseDecimal(v, c.seconds) || c.seconds < 0 || c.seconds > 1e7) {
        error = "--seconds expects a non-negative number, got " + eng::quotedText(v) +
                " (plain decimal seconds, at most 10000000)";
        return std::nullopt;
      }
    } else if (a == "--frame-rate") {
      const char* v = value("--frame-rate");
      if (!v) return std::nullopt;
      unsigned n = 0;
      if (!parseUnsigned(v, n) || n < 10 || n > 1000) {
        error = std::string(
                    "--frame-rate expects a whole number of frames a second from 10 to "
                    "1000, got ") +
                eng::quotedText(v);
        return std::nullopt;
      }
      c.frameRate = static_cast<int>(n);
      // Kept apart from the rate itself, because "--frame-rate 60" gives the same number as the
      // default and yet has to override the display's rate.
      c.frameRateGiven = true;
    } else if (a == "--trace-every") {
      const char* v = value("--trace-every");
      if (!v) return std::nullopt;
      unsigned n = 0;
      if (!parseUnsigned(v, n) || n < 1 || n > 1000000) {
        error =
            std::string("--trace-every expects a whole number of frames from 1 to 1000000, got ") +
            eng::quotedText(v);
        return std::nullopt;
      }
      c.traceEvery = static_cast<int>(n);
    } else if (a == "--seed") {
      const char* v = value("--seed");
      if (!v) return std::nullopt;
      if (!parseUnsigned(v, c.seed)) {
        error = std::string("--seed expects a whole number, got \"") + v + "\"";
        return std::nullopt;
      }
      // Tells "--seed 1" from the default seed of 1; without this flag GameApp takes a seed from
      // the clock.
      c.seedGiven = true;
    } else if (a == "--data-dir" || a == "--screenshot" || a == "--replay" || a == "--trace") {
      // The four options that take a path share one branch. value() wants a C string, hence the
      // copy of the name, and exactly one of the comparisons further down matches.
      std::string flag(a);
      const char* v = value(flag.c_str());
      if (!v) return std::nullopt;
      // An empty path would look the same as an option that was not given, so it is refused here
      // and does not get silently ignored.
      if (!*v) {
        error = flag + " expects a path";
        return std::nullopt;
      }
      if (a == "--data-dir") c.dataDir = v;
      if (a == "--screenshot") c.screenshot = v;
      if (a == "--replay") c.replay = v;
      if (a == "--trace") c.trace = v;
    } else if (a == "--race") {
      const char* v = value("--race");
      if (!v) return std::nullopt;
      if (!*v) {
        error = "--race expects a run code";
        return std::nullopt;
      }
      c.race = v;  // read and judged once the game starts (RunCode)
    } else if (a == "--date") {
      const char* v = value("--date");
      if (!v) return std::nullopt;
      const std::optional<int> day = UtcDay::parse(v);
      if (!day) {
        error = "--date expects a date YYYY-MM-DD (1970 or later), got " + eng::quotedText(v);
        return std::nullopt;
      }
      // Days count from 1970-01-01 as day 0, which leaves the default of -1 free to mean today.
      c.date = *day;
    } else if (a == "--audio") {
      const char* v = value("--audio");
      if (!v) return std::nullopt;
      // Spelling is checked here because GameApp only compares the value with "openal"; a typo
      // that got through would quietly mean silence.
      if (std::strcmp(v, "openal") != 0 && std::strcmp(v, "silent") != 0) {
        error = std::string("--audio expects openal or silent, got \"") + v + "\"";
        return std::nullopt;
      }
      c.audio = v;
    } else if (a == "--advert-unit") {
      const char* v = value("--advert-unit");
      if (!v) return std::nullopt;
      if (std::strcmp(v, "house") != 0 && std::strcmp(v, "none") != 0) {
        error = std::string("--advert-unit expects house or none, got \"") + v + "\"";
        return std::nullopt;
      }
      c.advertUnit = v;
    } else {
      error = "unknown option \"" + std::string(a) + "\"";
      return std::nullopt;
    }
  }
  // A value of 1 equals the default and changes nothing, so "--trace-every 1" passes without
  // --trace, while "--trace-every 10" needs it.
  if (c.traceEvery != 1 && c.trace.empty()) {
    error = "--trace-every needs --trace (it says how often the trace gets a row)";
    return std::nullopt;
  }
  if (c.wallClock && c.trace.empty()) {
    error = "--wall-clock needs --trace (it adds a column to the trace)";
    return std::nullopt;
  }
  if (c.roam && !c.autopilot) {
    error = "--roam needs --autopilot (it says how the autopilot plays)";
    return std::nullopt;
  }
  // A negative `seconds` means that --seconds was not given, and then there would be no frame at
  // which to take the picture. "--seconds 0" is enough to pass.
  if (!c.screenshot.empty() && c.seconds < 0) {
    error = "--screenshot needs --seconds (the moment of the picture)";
    return std::nullopt;
  }
  if (!c.screenshot.empty() && c.headless) {
    error = "--screenshot needs a window to draw in; it cannot be used with --headless";
    return std::nullopt;
  }
  return c;
}
