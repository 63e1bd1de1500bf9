// The animator system: advances every active animator once per frame, in the frame loop's system update (after
// onFrame, so a state played or a parameter set in onFrame shows in the same frame).
//
// Animators join when they become active and leave when they stop being active or are freed. A state behaviour
// may enable or disable animators during the pass (instantiating a template with one, hiding a door): one
// enabled during the pass first advances in the next frame, one disabled leaves a hole that is skipped, and the
// list is compacted after the pass. The list's storage is reused, so a steady scene allocates nothing here.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/member_list.h"
#include "engine/core/world.h"

namespace engine {

class Animator;

class AnimatorSystem : public EngineSystem {
 public:
  // After navigation (100), so that a passenger's walk cycle follows the agent's move of the same frame; before
  // tweens (300).
  static constexpr int kOrder = 200;

  explicit AnimatorSystem(World& world);
  int order() const override { return kOrder; }
  void frameUpdate(double dt) override;

  // Animators that advance each frame.
  std::size_t activeCount() const { return animators_.count(); }

 private:
  friend class Animator;
  void add(Animator& animator);
  void remove(Animator& animator);

  MemberList<Animator> animators_;
};

}  // namespace engine
