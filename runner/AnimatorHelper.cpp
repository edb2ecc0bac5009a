/*
 * Plays a state on layer 0 from its beginning and starts a timed wait for each finish entry
 * registered under that name. The wait is based on clip length, not on a signal from the animator.
 * awake must have found the animator, or the play calls do nothing.
 */
#include "runner/AnimatorHelper.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"

void AnimatorHelper::awake() { animator = gameObject()->getComponent<eng::Animator>(); }

void AnimatorHelper::play(const std::string& animation) {
  eng::Animator* a = animator.get();
  if (!a) return;
  a->play(animation, 0, 0.f);
  startFinishWaits(animation);
}

void AnimatorHelper::playRebind(const std::string& animation) {
  eng::Animator* a = animator.get();
  if (!a) return;
  a->rebind();
  a->play(animation, 0, 0.f);
  startFinishWaits(animation);
}

void AnimatorHelper::playRebind1() {
  if (eng::Animator* a = animator.get()) a->rebind();
}

void AnimatorHelper::startFinishWaits(const std::string& animation) {
  for (const auto& entry : onAnimationFinished)
    if (entry.animationName == animation) startRoutine(finishWait(animation));
}

// The name is taken by value, so the routine owns its copy however long the caller's string lives.
eng::Routine AnimatorHelper::finishWait(std::string animation) {
  float length = 0.f;
  if (eng::Animator* a = animator.get())
    for (const auto& clip : a->clips())
      if (clip.name == animation) length = clip.length;  // the last clip of that name
  // The length stays 0 if no clip has the state's name, so the two names must agree for a real
  // wait.
  co_await eng::WaitForSeconds{length};
  for (const auto& entry : onAnimationFinished) entry.onAnimationFinished.invoke();
}

void AnimatorHelper::describe(eng::TypeBuilder<AnimatorHelper>& b) {
  b.field<&AnimatorHelper::onAnimationFinished>("onAnimationFinished")
      .op<&AnimatorHelper::play>("play")
      .op<&AnimatorHelper::playRebind>("playRebind")
      .op<&AnimatorHelper::playRebind1>("playRebind1");
}
