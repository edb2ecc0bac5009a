#pragma once
// Counts the chase's event lists as the scene would bind them.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class ChaseProbe : public eng::Component {
 public:
  int entered = 0;
  int exited = 0;
  int resets = 0;

  void enter() { ++entered; }
  void exit() { ++exited; }
  void reset() { ++resets; }

  static void describe(eng::TypeBuilder<ChaseProbe>& b) {
    b.op<&ChaseProbe::enter>("enter").op<&ChaseProbe::exit>("exit").op<&ChaseProbe::reset>("reset");
  }
  static void registerOnce() { eng::Registry::instance().add<ChaseProbe>("ChaseProbe"); }
};
