// The animator system's list of active animators and its once-per-frame pass.
#include "engine/anim/animator_system.h"

#include "engine/anim/animator.h"

namespace engine {

AnimatorSystem::AnimatorSystem(World& /*world*/) {}

void AnimatorSystem::add(Animator& animator) { animators_.add(animator, animator.systemSlot_); }

void AnimatorSystem::remove(Animator& animator) { animators_.remove(animator.systemSlot_); }

void AnimatorSystem::frameUpdate(double dt) {
  // The count is taken up front: animators added by a hook during the pass wait for the next frame.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i)
    if (Animator* a = animators_[i]) a->update(dt);
  animators_.compact([](Animator& a) -> ListSlot& { return a.systemSlot_; });
}

}  // namespace engine
