// NewBehaviourScript is a slow pulse on the signs and labels that call for attention.
#pragma once
// A slow pulse: its object grows to 1.2 on x and y and back to 1, 0.666 s each way, for as long
// as it lives (signs and labels that call for attention).
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class NewBehaviourScript : public eng::Component {
 public:
  void start() override;
  // The pulse's halves, chained through the tween's completion call.
  void grow();
  void shrink();

  static void describe(eng::TypeBuilder<NewBehaviourScript>& b);
};
