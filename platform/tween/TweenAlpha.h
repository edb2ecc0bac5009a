#pragma once
// Fades the interface images and texts of its object and of everything below it by
// setting the alpha of their colours, and its mesh renderers by their tint's alpha.
#include <vector>

#include "platform/core/Ref.h"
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

  // What it fades is gathered once each time it is enabled.
  void onEnable() override;

 protected:
  void sample(float eased) override;

 private:
  void gather();
  float alpha_ = 1.f;
  bool gathered_ = false;
  std::vector<Ref<Image>> images_;  // kept between plays; they keep their capacity
  std::vector<Ref<Text>> texts_;
  std::vector<Ref<MeshRenderer>> meshes_;
  std::vector<Image*> scratchImages_;
  std::vector<Text*> scratchTexts_;
  std::vector<MeshRenderer*> scratchMeshes_;
};

}  // namespace eng
