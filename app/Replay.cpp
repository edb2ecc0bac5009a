#include "app/Replay.h"

#include <fstream>
#include <sstream>

namespace {
constexpr int kSwipeFrames = 4;      // movement frames between press and release
constexpr float kSwipeLength = 0.3f;  // share of the window width
}  // namespace

std::optional<Replay> Replay::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  return parse(buf.str(), path, error);
}

std::optional<Replay> Replay::parse(const std::string& text, const std::string& label, std::string& error) {
  Replay r;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  double last = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string timeText;
    if (!(words >> timeText)) continue;  // blank or comment
    auto fail = [&](const std::string& expected) {
      error = label + ":" + std::to_string(number) + ": expected " + expected;
      return std::nullopt;
    };
    Step s{};
    try {
      size_t used = 0;
      s.time = std::stod(timeText, &used);
      if (used != timeText.size() || s.time < 0) return fail("a time in game seconds at the start of the line");
    } catch (...) {
      return fail("a time in game seconds at the start of the line");
    }
    if (s.time < last) return fail("times in increasing order");
    last = s.time;
    std::string verb;
    if (!(words >> verb)) return fail("swipe, key, tap or back after the time");
    if (verb == "swipe") {
      std::string dir;
      words >> dir;
      s.kind = Kind::Swipe;
      if (dir == "up") {
        s.dy = -1;
      } else if (dir == "down") {
        s.dy = 1;
      } else if (dir == "left") {
        s.dx = -1;
      } else if (dir == "right") {
        s.dx = 1;
      } else {
        return fail("swipe up, down, left or right");
      }
    } else if (verb == "key") {
      s.kind = Kind::Key;
      std::getline(words >> std::ws, s.key);
      while (!s.key.empty() && (s.key.back() == ' ' || s.key.back() == '\r')) s.key.pop_back();
      if (s.key.empty()) return fail("a key name after \"key\" (SDL names: W, Up, Space, Escape)");
    } else if (verb == "tap") {
      s.kind = Kind::Tap;
      if (!(words >> s.x >> s.y)) return fail("tap <x> <y> in window pixels");
    } else if (verb == "back") {
      s.kind = Kind::Back;
    } else {
      return fail("swipe, key, tap or back, not \"" + verb + "\"");
    }
    std::string extra;
    if (words >> extra) return fail("nothing more on the line, found \"" + extra + "\"");
    r.steps_.push_back(s);
  }
  return r;
}

void Replay::due(double frameEnd, int width, int height, std::vector<eng::AppEvent>& out) {
  // Events spread over frames (swipe movement, key releases) continue first.
  for (size_t i = 0; i < pending_.size();) {
    if (--pending_[i].framesLeft <= 0) {
      out.push_back(pending_[i].event);
      pending_.erase(pending_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  while (next_ < steps_.size() && steps_[next_].time <= frameEnd + 1e-9) {
    const Step& s = steps_[next_++];
    eng::AppEvent e;
    switch (s.kind) {
      case Kind::Swipe: {
        float cx = width * 0.5f, cy = height * 0.5f;
        float len = width * kSwipeLength;
        e.kind = eng::AppEventKind::PointerDown;
        e.x = cx;
        e.y = cy;
        out.push_back(e);
        for (int f = 1; f <= kSwipeFrames; ++f) {
          eng::AppEvent m;
          m.kind = eng::AppEventKind::PointerMove;
          m.x = cx + s.dx * len * f / kSwipeFrames;
          m.y = cy + s.dy * len * f / kSwipeFrames;
          pending_.push_back({f, m});
        }
        eng::AppEvent up;
        up.kind = eng::AppEventKind::PointerUp;
        up.x = cx + s.dx * len;
        up.y = cy + s.dy * len;
        pending_.push_back({kSwipeFrames + 1, up});
        break;
      }
      case Kind::Key:
      case Kind::Back: {
        e.kind = eng::AppEventKind::KeyDown;
        e.key = s.kind == Kind::Back ? "Escape" : s.key;
        out.push_back(e);
        eng::AppEvent up = e;
        up.kind = eng::AppEventKind::KeyUp;
        pending_.push_back({1, up});
        break;
      }
      case Kind::Tap: {
        e.kind = eng::AppEventKind::PointerDown;
        e.x = s.x;
        e.y = s.y;
        out.push_back(e);
        eng::AppEvent up = e;
        up.kind = eng::AppEventKind::PointerUp;
        pending_.push_back({1, up});
        break;
      }
    }
  }
}
