#include "base/TrackRandom.h"

#include "platform/core/PerEngine.h"

namespace {
struct State {
  uint32_t runSeed = 1;
  eng::RandomStream stream{eng::mixSeed(1, ~0ull)};
};
State& state() {
  static State s;
  static const eng::PerEngine kept{s};
  return s;
}
}  // namespace

void TrackRandom::beginRun(uint32_t runSeed) {
  State& s = state();
  s.runSeed = runSeed;
  // What is drawn before the first piece (the sign boards, the power-ups' first distances).
  s.stream.seed(eng::mixSeed(runSeed, ~0ull));
}

void TrackRandom::beginPiece(int index) {
  State& s = state();
  s.stream.seed(eng::mixSeed(s.runSeed, static_cast<uint64_t>(index)));
}

eng::RandomStream& TrackRandom::stream() { return state().stream; }

uint32_t TrackRandom::runSeed() { return state().runSeed; }
