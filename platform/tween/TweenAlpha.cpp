#include "platform/tween/TweenAlpha.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace eng {

void TweenAlpha::describe(TypeBuilder<TweenAlpha>& b) {
  b.field<&TweenAlpha::from>("from").field<&TweenAlpha::to>("to");
}

void TweenAlpha::sample(float eased) {
  alpha_ = from * (1.f - eased) + to * eased;
  images_.clear();
  texts_.clear();
  meshes_.clear();
  gameObject()->getComponentsInChildren<Image>(images_, true);
  gameObject()->getComponentsInChildren<Text>(texts_, true);
  gameObject()->getComponentsInChildren<MeshRenderer>(meshes_, true);
  for (Image* i : images_) i->color.a = alpha_;
  for (Text* t : texts_) t->color.a = alpha_;
  for (MeshRenderer* m : meshes_) m->setAlpha(alpha_);
}

}  // namespace eng
