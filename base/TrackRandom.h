#pragma once
// The track's own random source. The pieces, what fills them and how fast what they set moving
// comes, are drawn from it, never from the shared source, and each piece begins a sequence of
// its own from the run's seed and its number: the track of a seed is the same whatever the
// player does (power-ups taken, enemies beaten, sounds and effects that draw from the shared
// source) and however many frames a second are shown. So the daily run's track is everyone's,
// and a ghost runs on the track its racer sees.
#include <cstdint>

#include "platform/random/Random.h"

class TrackRandom {
 public:
  // A run begins: its pieces draw from `runSeed` on.
  static void beginRun(uint32_t runSeed);
  // The piece numbered `index` (from 0 at the track's reset) is about to be chosen and filled.
  static void beginPiece(int index);
  static eng::RandomStream& stream();
  static uint32_t runSeed();
};
