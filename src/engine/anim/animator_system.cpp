// The animator system's list of active animators and its once-per-frame pass.
#include "engine/anim/animator_system.h"

#include "engine/anim/animator.h"

namespace engine {

AnimatorSystem::AnimatorSystem(World& /*world*/) {}

void AnimatorSystem::add(Animator& animator) {
  if (animator.systemIndex_ != SIZE_MAX) return;
  animator.systemIndex_ = animators_.size();
  animators_.push_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) {
  if (animator.systemIndex_ == SIZE_MAX) return;
  animators_[animator.systemIndex_] = nullptr;
  animator.systemIndex_ = SIZE_MAX;
  ++holes_;
}

void AnimatorSystem::frameUpdate(double dt) {
  // The count is taken up front: animators added by a hook during the pass wait for the next frame.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i)
    if (Animator* a = animators_[i]) a->update(dt);
  if (holes_ == 0) return;
  size_t out = 0;
  for (Animator* a : animators_)
    if (a) {
      a->systemIndex_ = out;
      animators_[out++] = a;
    }
  animators_.resize(out);
  holes_ = 0;
}

}  // namespace engine
