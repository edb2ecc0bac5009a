#pragma once
// Fades the interface images and texts of its object and of everything below it by
// setting the alpha of their colours, and its mesh renderers by their tint's alpha.
#include <vector>

#include "platform/tween/TweenComponent.h"

namespace eng {

class Image;
class MeshRenderer;
class Text;

class TweenAlpha : public TweenComponent {
 public:
  float from = 1.f;
  float to = 1.f;

  // The opacity last applied.
  float alpha() const { return alpha_; }

  static void describe(TypeBuilder<TweenAlpha>& b);

 protected:
  void sample(float eased) override;

 private:
  float alpha_ = 1.f;
  std::vector<Image*> images_;  // refilled on each sample; they keep their capacity
  std::vector<Text*> texts_;
  std::vector<MeshRenderer*> meshes_;
};

}  // namespace eng
