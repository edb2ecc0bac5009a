// dontdestroy keeps an object alive across scene loads.
#pragma once
// Keeps its scene object across scene loads.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class dontdestroy : public eng::Component {
 public:
  void start() override;
  static void describe(eng::TypeBuilder<dontdestroy>&) {}
};
