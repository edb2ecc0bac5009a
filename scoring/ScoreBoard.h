#pragma once
// A small 3D board that spells "SCORE" and the saved total score with copies of letter and
// digit models.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class ScoreBoard : public eng::Component {
 public:
  // One digit model per digit, each named by its digit ("0" to "9").
  std::vector<eng::Ref<eng::GameObject>> numbers;
  // Holder whose children are letter models, each named by its letter.
  eng::Ref<eng::GameObject> letters;
  // The board's children "score" (placed digits) and "letters" (placed letters).
  eng::Ref<eng::GameObject> scoreRoot;
  eng::Ref<eng::GameObject> letterRoot;

  void awake() override;
  void start() override;

  // Spells "SCORE" under the letter root.
  void writeScore();
  // Replaces the placed digits with the saved total score.
  void RefreshScore();
  // A new copy of the model for one digit, or null when no model has that name.
  eng::GameObject* getNumber(const std::string& number);

  static constexpr float kLetterSpacing = 0.42f;
  static constexpr float kDigitSpacing = 0.25f;

  static void describe(eng::TypeBuilder<ScoreBoard>& b);

 private:
  void place(eng::GameObject* copy, eng::GameObject* root, float x);
};
