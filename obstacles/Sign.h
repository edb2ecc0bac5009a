#pragma once
// A sign board beside the track: its pictured children are the signs it can show; one of them,
// chosen at random, is shown at a time and a new one is drawn at each game reset.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

class Sign : public eng::Component {
 public:
  // The board's signs: its direct children that draw a picture, in child order.
  std::vector<eng::Ref<eng::GameObject>> signs;

  // Every board ever made (never shrinks; destroyed ones read null).
  static inline std::vector<eng::Ref<Sign>> activeSignBoards;
  static inline eng::PerEngine activeSignBoardsKept_{activeSignBoards};

  void awake() override;

  // Shows one sign chosen at random on every board; boards without signs are skipped.
  static void ShuffleSings();

  static void describe(eng::TypeBuilder<Sign>& b);
};
