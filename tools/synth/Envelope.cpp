/*
 * Computes a note's level from its age: held() follows attack, decay and sustain, and level()
 * fades from whatever held() had reached when the hold ended, even in mid-attack.
 */
#include "tools/synth/Envelope.h"

#include <algorithm>

namespace synth {

Envelope::Envelope(double attack, double decay, double sustain, double release, double hold)
    : attack_(attack), decay_(decay), sustain_(sustain), release_(release), hold_(hold) {}

double Envelope::held(double t) const {
  if (t < attack_) return t / attack_;
  t -= attack_;
  if (t < decay_) {
    double u = 1.0 - t / decay_;
    return sustain_ + (1.0 - sustain_) * u * u;  // curved like a struck string
  }
  return sustain_;
}

double Envelope::level(double t) const {
  if (t < 0) return 0;
  if (t < hold_) return held(t);
  // Catches a zero release before the division below.
  if (release_ <= 0 || t >= hold_ + release_) return 0;
  double u = 1.0 - (t - hold_) / release_;
  return held(hold_) * u * u;
}

}  // namespace synth
