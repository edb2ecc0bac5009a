#pragma once
// Timed input read from a file, one event a line ('#' starts a comment):
//   <game seconds> swipe up|down|left|right
//   <s> key <SDL key name>      (pressed for one frame)
//   <s> tap <x> <y>             (window pixels, y down)
//   <s> back
// A swipe is a real pointer press, a few frames of movement and a release.
#include <optional>
#include <string>
#include <vector>

#include "platform/app/AppEvent.h"

class Replay {
 public:
  // Reads a replay; nullopt with `error` = "file:line: what was expected" for a bad line.
  static std::optional<Replay> load(const std::string& path, std::string& error);
  static std::optional<Replay> parse(const std::string& text, const std::string& label, std::string& error);

  // Events due before the frame that ends at game time `frameEnd`, in order.
  // `width`/`height` are the window size the pointer events refer to.
  void due(double frameEnd, int width, int height, std::vector<eng::AppEvent>& out);
  bool finished() const { return next_ >= steps_.size() && pending_.empty(); }

 private:
  enum class Kind { Swipe, Key, Tap, Back };
  struct Step {
    double time;
    Kind kind;
    int dx = 0, dy = 0;  // swipe direction (window pixels, y down)
    std::string key;
    float x = 0, y = 0;
  };
  struct Pending {
    int framesLeft;
    eng::AppEvent event;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::vector<Pending> pending_;
};
