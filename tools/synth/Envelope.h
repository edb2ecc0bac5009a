#pragma once
// Attack-decay-sustain-release envelope for a note held for `hold` seconds.
namespace synth {

class Envelope {
 public:
  Envelope(double attack, double decay, double sustain, double release, double hold);
  // Level in [0, 1] at `t` seconds after the note starts.
  double level(double t) const;
  // Time after which the level stays 0.
  double length() const { return hold_ + release_; }

 private:
  double held(double t) const;
  double attack_, decay_, sustain_, release_, hold_;
};

}  // namespace synth
