#include "platform/core/EngineTypes.h"

#include "platform/ads/HouseAdvert.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/BlobShadowCaster.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/RectAnchoredModel.h"
#include "platform/render/RenderSettings.h"
#include "platform/tween/TweenAlpha.h"
#include "platform/tween/TweenFOV.h"
#include "platform/tween/TweenPosition.h"
#include "platform/tween/TweenScale.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace eng {

void registerEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  [[maybe_unused]] Registry& r = Registry::instance();
  // One line per engine component type, grouped by folder.
  registerAudioAssets();
  r.add<AudioSource>("AudioSource");
  r.add<Collider>("Collider");
  r.add<BoxCollider, Collider>("BoxCollider");
  r.add<CapsuleCollider, Collider>("CapsuleCollider");
  r.add<SphereCollider, Collider>("SphereCollider");
  r.add<CharacterMover, Collider>("CharacterMover");
  r.add<Rigidbody>("Rigidbody");
  registerAnimationAssets();
  r.add<Animator>("Animator");
  r.add<TweenComponent>("TweenComponent");
  r.add<TweenPosition, TweenComponent>("TweenPosition");
  r.add<TweenScale, TweenComponent>("TweenScale");
  r.add<TweenAlpha, TweenComponent>("TweenAlpha");
  r.add<TweenFOV, TweenComponent>("TweenFOV");
  r.add<Camera>("Camera");
  r.add<MeshRenderer>("MeshRenderer");
  r.add<Model>("Model");
  r.add<RenderSettings>("RenderSettings");
  r.add<BlobShadowCaster>("BlobShadowCaster");
  r.add<RectAnchoredModel>("RectAnchoredModel");
  r.add<Canvas>("Canvas");
  r.add<RectTransform>("RectTransform");
  r.add<Text>("Text");
  r.add<Image>("Image");
  r.add<Button>("Button");
  r.add<Slider>("Slider");
  r.add<FocusScope>("FocusScope");
  r.add<HouseAdvert>("HouseAdvert");
}

}  // namespace eng
