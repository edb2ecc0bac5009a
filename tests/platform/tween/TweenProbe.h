#pragma once
// A component the tween tests call by name: it counts completions, keeps the values it
// is sent, and runs the two-step scale pulse that chains through completion calls.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"

class TweenProbe : public eng::Component {
 public:
  int done = 0;
  int doneFrame = -1;
  int updates = 0;
  float lastValue = -1.f;
  int ups = 0;
  int downs = 0;

  void finished() {
    ++done;
    doneFrame = eng::Time::frameCount();
  }
  void value(float v) {
    ++updates;
    lastValue = v;
  }
  void scaleup() {
    ++ups;
    eng::Tween::scaleXY(gameObject(), 13.f, 0.5f)
        .ease(eng::Ease::Linear)
        .onComplete(this, "scaledown");
  }
  void scaledown() {
    ++downs;
    eng::Tween::scaleXY(gameObject(), 10.437f, 0.5f)
        .ease(eng::Ease::Linear)
        .onComplete(this, "scaleup");
  }
  void scaledownn() { eng::Tween::scaleXY(gameObject(), 10.437f, 0.5f).ease(eng::Ease::Linear); }

  static void describe(eng::TypeBuilder<TweenProbe>& b) {
    b.op<&TweenProbe::finished>("finished")
        .op<&TweenProbe::value>("value")
        .op<&TweenProbe::scaleup>("scaleup")
        .op<&TweenProbe::scaledown>("scaledown")
        .op<&TweenProbe::scaledownn>("scaledownn");
  }
  static void registerOnce() { eng::Registry::instance().add<TweenProbe>("TweenProbe"); }
};
