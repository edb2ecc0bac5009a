#include "races/RunProof.h"

#include <utility>

namespace {
// Of the process, not of an engine: the replay's own engine asks for nothing.
RunProof::Prover& prover() {
  static RunProof::Prover p;
  return p;
}
}  // namespace

void RunProof::setProver(Prover p) { prover() = std::move(p); }

bool RunProof::available() { return static_cast<bool>(prover()); }

RunProofResult RunProof::prove(const RunRecord& run) {
  if (!prover()) {
    RunProofResult r;
    r.error = "runs cannot be replayed here";
    return r;
  }
  return prover()(run);
}
