// Tweens: a scene object's local scale or position eased from where it is to a target over game time. The
// interface's button pulse and popups use them; anything longer or branching belongs in a timed sequence.
//
// The rules game code can rely on:
//  - One tween per object and property. A second tween on the same object and property replaces a running one:
//    the old tween is killed where it stands and the new one starts from the current, partly eased value. The
//    button pulse starts its scale-down 0.1 s into a 0.25 s scale-up; with replacement the button turns back
//    smoothly from wherever the scale-up had got to, instead of two tweens writing the same scale each frame
//    (whichever is updated last wins, and the button jumps when the scale-up ends on 1.25). Scale and position
//    tweens of one object are independent.
//  - Game time, advanced by the frame loop's system update, which runs after onFrame: a tween started in onFrame
//    takes its first step in that same frame, one started from a timed sequence (which resumes after the systems)
//    in the next.
//  - At its duration a tween sets the property to the target exactly (an eased float lands a rounding error away)
//    and ends. Zero seconds sets the target at once; nothing is left running and the returned id is empty.
//  - A tween whose object is destroyed ends quietly. One whose object is inactive in the hierarchy is paused, and
//    resumes where it was once the object is active again: a menu hidden mid-pulse must not come back with its
//    button stuck at 1.1 times its size, which ending the tween there would do.
//  - kill() stops a tween where it is; the property keeps its current value. There are no completion callbacks:
//    game code that must act after a tween waits for it in a timed sequence, where the order of events is visible.
//
// Storage: tween slots are preallocated and reused, so advancing running tweens allocates nothing. Starting one
// builds its small interpolation curve (one allocation); starting more than the capacity at once doubles it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/tween/ease.h"

namespace engine {

// Names a tween of one TweenSystem. Stays unique: an id kept past its tween's end never names a later tween.
struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no tween
  bool valid() const { return generation != 0; }
  friend bool operator==(TweenId, TweenId) = default;
};

class TweenSystem : public EngineSystem {
 public:
  static constexpr std::size_t kInitialCapacity = 64;
  // After navigation (100) and animators (200), so that a tween on an animated object has the last word; before
  // audio (400).
  static constexpr int kOrder = 300;

  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  int order() const override { return kOrder; }

  // Scales `object` from its current local scale to `to` over `seconds` of game time with `ease`.
  // `seconds` must be finite and not negative.
  TweenId scaleTo(SceneObject& object, Vec3 to, double seconds, Ease ease);
  // Moves `object` from its current local position to `to` (in its parent's space), as scaleTo does.
  TweenId moveTo(SceneObject& object, Vec3 to, double seconds, Ease ease);

  // Stops the tween where it is. An ended or empty id is ignored.
  void kill(TweenId id);
  // Stops every tween of `object`.
  void killAll(const SceneObject& object);
  // True from start until the tween ends or is killed (also while paused on an inactive object).
  bool isRunning(TweenId id) const;
  std::size_t runningCount() const;
  // Slots held, running or free (for the debug overlay and benchmarks).
  std::size_t capacity() const;

  void frameUpdate(double dt) override;

 private:
  enum class Property : std::uint8_t { LocalScale, LocalPosition };
  struct Impl;

  TweenId start(SceneObject& object, Property property, Vec3 to, double seconds, Ease ease);

  World* world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
