// The animator: a component that plays an AnimatorController's states on its object and the children they name.
// Doors, the barrier, the body scanner and the passengers carry one; game code plays states by name and flips
// bool parameters ("isOpen"), and the AnimatorSystem advances every active animator once per frame.
//
// Order within one update (AnimatorSystem::frameUpdate, after onFrame):
//   1. the default state is entered if no state has been yet;
//   2. the first transition that holds is taken (exit of the old state, then enter of the new);
//   3. the state's time advances by dt, the pose is applied, then root motion when applyRootMotion is on;
//   4. a non-looping state with a `next` whose clip has ended moves on to it.
// play() changes state at once, from any hook: the old state's onStateExit runs, then the new one's
// onStateEnter, and the new pose shows from the next update. Playing the current state restarts it (exit and
// enter run again), as replaying the barrier's "Open" must lift it again.
//
// An inactive animator (disabled, or its object inactive in the hierarchy) does not advance and keeps its state
// and time: a door hidden half open is still half open when shown again. Parameters and play() still work on it.
//
// A track whose object cannot be found when the animator binds (on attaching, or on setController) is skipped,
// with one warning naming the animator's object, the state and the missing path.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Animator;
class AnimatorSystem;

// Attached to one state of an animator; told when that state is entered and left.
class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void onStateEnter(Animator& /*animator*/, const std::string& /*state*/) {}
  virtual void onStateExit(Animator& /*animator*/, const std::string& /*state*/) {}
};

class Animator : public Component {
 public:
  Animator() = default;
  // Throws std::invalid_argument, as setController does.
  explicit Animator(AnimatorController controller);
  ~Animator() override;

  // Validates and takes the controller (throws std::invalid_argument naming the fault, and keeps the controller
  // it had). Parameters start at their declared values; no state is current until the next update or play().
  void setController(AnimatorController controller);
  const AnimatorController& controller() const { return controller_; }

  // Plays the named state from its start. An unknown name logs a warning naming the object and the state and
  // changes nothing.
  void play(std::string_view state);
  // The current state's name; empty before the first state is entered.
  const std::string& currentState() const;
  // Seconds since the current state was entered (not wrapped by looping).
  double stateTime() const { return stateTime_; }

  // An undeclared parameter logs a warning naming the object and the parameter; set changes nothing, get gives
  // false.
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;

  bool applyRootMotion() const { return applyRootMotion_; }
  void setApplyRootMotion(bool on) { applyRootMotion_ = on; }

  // Calls `behaviour` when `state` is entered and left, after those added before it. Throws
  // std::invalid_argument when the controller has no such state.
  void addStateBehaviour(std::string_view state, std::shared_ptr<StateBehaviour> behaviour);

  std::string kindName() const override { return "Animator"; }

 protected:
  void attached() override;
  void activeChanged(bool nowActive, bool objectChanged) override;
  void detaching() override;

 private:
  friend class AnimatorSystem;

  // Where a track writes: its object, and that object's local pose when bound (for relative tracks).
  struct Binding {
    Ref<SceneObject> object;
    Vec3 restPosition;
    Quat restRotation;
    Vec3 restScale = Vec3::one();
  };
  // A driven channel's value when the current state was entered, for the fade.
  struct FadeStart {
    Vec3 value;
    Quat rotation;
  };
  struct Hooked {
    std::string state;  // by name, so that hooks survive a change of controller
    std::shared_ptr<StateBehaviour> behaviour;
  };
  // A transition with its names looked up once, so that testing transitions each frame compares integers.
  struct Resolved {
    int from;  // -1: any state
    int to;
    int parameter;
    bool value;
  };

  void update(double dt);
  void bind();
  void enter(int state);
  void notify(int state, bool entering, unsigned ticket);
  void captureFadeStart();
  void applyPose();
  void applyRootMotionStep(double dt);
  void leaveSystem();

  AnimatorController controller_;
  std::vector<Resolved> transitions_;
  std::vector<std::vector<Binding>> bindings_;  // [state][track]
  std::vector<bool> bools_;
  std::vector<Hooked> behaviours_;
  std::vector<FadeStart> fadeStart_;  // [track of the current state]; capacity kept between states
  int current_ = -1;
  double stateTime_ = 0;
  unsigned enterCount_ = 0;  // changes on every enter, so a hook that plays another state stops the rest
  bool applyRootMotion_ = false;
  bool attachedToObject_ = false;
  ListSlot systemSlot_;  // in the AnimatorSystem's list while active
};

}  // namespace engine
