// coins (beside Coin, one coin) is the sky bonus's whole field of coins.
#pragma once
// The sky bonus's coin field: 14 rows of 5 coins ahead of the runner on the bonus stage, each
// row at most one lane from the one before. The field's copies are made once and laid again
// by each field, set back to the template first, so that a sky bonus copies nothing.
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

class coins : public eng::Component {
 public:
  // The registered field (null when the scene has none).
  static coins* Instance() { return instance.get(); }

  eng::Ref<eng::GameObject> coinss;       // the sky coin template
  eng::Ref<eng::GameObject> parentcoins;  // holds the laid coins
  float prinposo = 0.f;                   // lane x of the previous row, kept between fields

  void awake() override;
  void onDestroy() override;

  // Lays a new field ahead of the runner (the coins of the last one are cleared first).
  void coi();

  static constexpr float kHeight = 1000.f;  // the bonus stage's height
  static constexpr int kRows = 14;
  static constexpr int kPerRow = 5;
  static constexpr float kRowSpacing = 35.f;
  static constexpr float kCoinSpacing = 7.f;

  static void describe(eng::TypeBuilder<coins>& b);

 private:
  // A copy of the template in the holder, as a new copy would be, at world position `at`.
  eng::GameObject* layCoin(size_t index, const glm::vec3& at);

  static inline eng::Ref<coins> instance;
  static inline eng::PerEngine instanceKept_{instance};
  std::vector<eng::Ref<eng::GameObject>> field_;  // one per place of the field, in laying order
};
