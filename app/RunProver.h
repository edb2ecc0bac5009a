#pragma once
// Proves a recorded run: replays it from the start in an engine of its own, headless and silent,
// beside the shown game (whose statics, saved values and clock it leaves as they were), and
// gives its score and the runner's path for its ghost. The score a code shows is this one: the
// code carries none of its own.
#include "races/RunProof.h"

RunProofResult proveRun(const RunRecord& run);
