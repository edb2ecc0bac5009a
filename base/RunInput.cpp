/*
 * Keeps one run's input, either as it is recorded or as it is replayed, stamped with frames
 * counted from the run's start. beginRecording or beginReplay sets the mode and the start frame;
 * the note calls then append events, or forEachDue reads them back through firstDue.
 */
#include "base/RunInput.h"

#include <utility>

#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"

namespace {
struct State {
  RunInput::Mode mode = RunInput::Mode::Off;
  int startFrame = 0;  // Time::frameCount() of the run's first frame
  std::vector<RunInput::Event> recorded;
  std::vector<double> lengths;
  std::vector<RunInput::Event> replayed;
  size_t cursor = 0;
};
State& state() {
  static State s;
  static const eng::PerEngine kept{s};
  return s;
}
}  // namespace

RunInput::Mode RunInput::mode() { return state().mode; }

void RunInput::beginRecording() {
  State& s = state();
  s.mode = Mode::Recording;
  s.startFrame = eng::Time::frameCount();
  s.recorded.clear();
  s.lengths.clear();
}

void RunInput::beginReplay(std::vector<Event> events) {
  State& s = state();
  s.mode = Mode::Replaying;
  s.startFrame = eng::Time::frameCount();
  s.replayed = std::move(events);
  s.cursor = 0;
}

void RunInput::stop() {
  noteFrame();  // the last frame's own length, when it ends before the frame's end
  state().mode = Mode::Off;
}

uint32_t RunInput::frame() {
  // Negative if the engine's frame count is below the start frame; that reads as frame 0 instead
  // of wrapping to a huge unsigned number.
  const int d = eng::Time::frameCount() - state().startFrame;
  return d < 0 ? 0u : static_cast<uint32_t>(d);
}

void RunInput::note(Kind kind, uint8_t value, const std::string& text) {
  State& s = state();
  if (s.mode != Mode::Recording) return;
  noteFrame();
  s.recorded.push_back({frame(), kind, value, text});
}

void RunInput::noteBeforeFrame(Kind kind, const std::string& text) {
  State& s = state();
  if (s.mode != Mode::Recording) return;
  s.recorded.push_back({nextFrame(), kind, 0, text});
}

void RunInput::noteFrame() {
  State& s = state();
  // In frame 5 the lengths of frames 0 to 4 are stored, so size 5 matches and one is added; a
  // second call sees 6 and does nothing. A skipped frame would stop all later ones from matching,
  // so this must run every frame.
  if (s.mode == Mode::Recording && s.lengths.size() == frame())
    s.lengths.push_back(eng::Time::frameLength());
}

bool RunInput::due(Kind kind) {
  bool found = false;
  forEachDue(bit(kind), [&](const Event&) { found = true; });
  return found;
}

const std::vector<RunInput::Event>& RunInput::recorded() { return state().recorded; }
const std::vector<double>& RunInput::frameLengths() { return state().lengths; }
const std::vector<RunInput::Event>& RunInput::replayed() {
  static const std::vector<Event> none;
  const State& s = state();
  return s.mode == Mode::Replaying ? s.replayed : none;
}

// The cursor stops at the first event of this frame and stays there, so separate queries for
// swipes and kicks in one frame both see all its events. It only moves forward, which is why
// replayed events must be in frame order.
size_t RunInput::firstDue(uint32_t now) {
  State& s = state();
  while (s.cursor < s.replayed.size() && s.replayed[s.cursor].frame < now) ++s.cursor;
  return s.cursor;
}
