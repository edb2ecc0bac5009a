/*
 * Writes one opacity to the images, texts and mesh renderers found under its object. The base
 * class drives it through sample(), and the targets are collected on the first sample after each
 * enabling.
 */
#include "platform/tween/TweenAlpha.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace eng {

void TweenAlpha::describe(TypeBuilder<TweenAlpha>& b) {
  b.field<&TweenAlpha::from>("from").field<&TweenAlpha::to>("to");
}

void TweenAlpha::onEnable() {
  // Components added below the object since the last play are picked up by the next sample; those
  // added during a play are not.
  gathered_ = false;
  TweenComponent::onEnable();
}

void TweenAlpha::gather() {
  // Walking the subtree costs a type test per component: once a play, not once a frame.
  scratchImages_.clear();
  scratchTexts_.clear();
  scratchMeshes_.clear();
  gameObject()->getComponentsInChildren<Image>(scratchImages_, true);
  gameObject()->getComponentsInChildren<Text>(scratchTexts_, true);
  gameObject()->getComponentsInChildren<MeshRenderer>(scratchMeshes_, true);
  // The raw pointers are turned into Refs because a component may be destroyed during the play;
  // sample() tests each before use.
  images_.assign(scratchImages_.begin(), scratchImages_.end());
  texts_.assign(scratchTexts_.begin(), scratchTexts_.end());
  meshes_.assign(scratchMeshes_.begin(), scratchMeshes_.end());
  gathered_ = true;
}

void TweenAlpha::sample(float eased) {
  // Not clamped, so an overshooting easing can push alpha past from or to.
  alpha_ = from * (1.f - eased) + to * eased;
  if (!gathered_) gather();
  for (const Ref<Image>& r : images_)
    if (Image* i = r.get()) i->color.a = alpha_;
  for (const Ref<Text>& r : texts_)
    if (Text* t = r.get()) t->color.a = alpha_;
  for (const Ref<MeshRenderer>& r : meshes_)
    if (MeshRenderer* m = r.get()) m->setAlpha(alpha_);
}

}  // namespace eng
