#pragma once
// Turns a whole recipe into mono samples: effects as one shot, loops with an exact loop length
// whose end joins the start.
#include <vector>

#include "tools/synth/Recipe.h"

namespace synth {

class SoundRenderer {
 public:
  static constexpr int kSampleRate = 44100;
  // Longest allowed effect, in seconds.
  static constexpr double kMaxEffectSeconds = 0.6;
  // Renders `recipe` before loudness normalisation; throws RecipeError when the result breaks a
  // rule (an effect too long, a silent sound).
  static std::vector<float> render(const SoundRecipe& recipe);

 private:
  static std::vector<float> renderEffect(const SoundRecipe& recipe);
  // Loops wrap notes over the loop point; jingles add a ring-out tail instead.
  static std::vector<float> renderLoop(const SoundRecipe& recipe);
  static constexpr double kJingleTailSeconds = 1.5;
};

}  // namespace synth
