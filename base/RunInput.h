#pragma once
// The input a run acts on, as the game acts on it, frame by frame from the run's start: the
// swipes the runner carries out, its kicks, the back key's actions, the buttons pressed and the
// pickups a replay file places. While a run is recorded each is noted where the game acts on it
// (with the length of every frame, which the game's own recorder notes); while a recorded run is
// replayed (a run code proven headless) they come from the recording instead of the player, in
// the same frames and the same order, and nothing of the player's own input moves the run.
// Swipes and kicks are what the runner carried out, not the pointer's path or the keys: a
// recording means the same on any screen, with any key bindings and any swipe sensitivity.
#include <cstdint>
#include <string>
#include <vector>

class RunInput {
 public:
  enum class Kind : uint8_t { Swipe = 0, Kick = 1, Back = 2, Press = 3, Pickup = 4 };
  static constexpr int kKinds = 5;
  struct Event {
    uint32_t frame = 0;  // frames since the run began (0: the frame it began in)
    Kind kind = Kind::Swipe;
    uint8_t value = 0;  // Swipe: the direction (TouchController's 1 down, 2 up, 3 right, 4 left)
    std::string text;   // Press: the button's path from its root; Pickup: the object type's name
    bool operator==(const Event&) const = default;
  };
  enum class Mode { Off, Recording, Replaying };

  static Mode mode();
  static bool recording() { return mode() == Mode::Recording; }
  static bool replaying() { return mode() == Mode::Replaying; }

  // A recording begins with this frame (the run's first): events and frame lengths start over.
  static void beginRecording();
  // Replaying `events` (in frame order) from this frame on, which is the replayed run's first.
  static void beginReplay(std::vector<Event> events);
  // Recording or replaying ends; what was recorded stays readable until the next one begins.
  static void stop();

  // The frame of the run now: 0 in the frame it began in. Before a frame is stepped, the next
  // frame is nextFrame().
  static uint32_t frame();
  static uint32_t nextFrame() { return frame() + 1; }

  // Where the game acts on input: noted while recording (in this frame, or for Pickup lines,
  // which are carried out between frames, in the frame about to be stepped).
  static void note(Kind kind, uint8_t value = 0, const std::string& text = {});
  static void noteBeforeFrame(Kind kind, const std::string& text);
  // Notes this frame's length (once a frame, from the run's first on; again is nothing).
  static void noteFrame();

  // While replaying: the events due in this frame whose kind is in `kinds` (a bit per Kind), in
  // recorded order, each given once; for Pickup, those due in the frame about to be stepped.
  template <class F>
  static void forEachDue(unsigned kinds, F&& f) {
    const std::vector<Event>& all = replayed();
    const uint32_t now = frame();
    for (size_t i = firstDue(now); i < all.size() && all[i].frame == now; ++i)
      if (kinds & (1u << static_cast<unsigned>(all[i].kind))) f(all[i]);
  }
  static bool due(Kind kind);
  static constexpr unsigned bit(Kind k) { return 1u << static_cast<unsigned>(k); }

  static const std::vector<Event>& recorded();
  static const std::vector<double>& frameLengths();

 private:
  static const std::vector<Event>& replayed();
  // The first replayed event of frame `now` (a cursor moves on as frames pass).
  static size_t firstDue(uint32_t now);
};
