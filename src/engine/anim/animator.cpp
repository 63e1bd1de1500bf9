// The animator: state changes with their hooks, transitions, pose sampling with fades, and root motion.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/animator_system.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Has zero slope at 0 and 1, so a fade starts and ends without a jerk.
float smooth(float u) { return u * u * (3 - 2 * u); }

// Normalised lerp along the shorter way round: for fades of a fraction of a second between nearby poses it is
// indistinguishable from a slerp, and has no special case near identical rotations.
Quat nlerp(Quat a, Quat b, float w) {
  // A quaternion and its negation are the same rotation; a negative dot product means the two lie
  // the long way apart, so one is flipped before blending.
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w, a.w + (b.w - a.w) * w};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero-length result cannot be normalised, so b is returned instead of dividing by zero.
  return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : b;
}

}  // namespace

Animator::Animator(AnimatorController controller) { setController(std::move(controller)); }

Animator::~Animator() { leaveSystem(); }

void Animator::setController(AnimatorController controller) {
  // Checked and resolved before any member changes, so a throw leaves the animator as it was. The
  // checks also ensure that the indices below are valid, apart from the -1 that stands for any
  // state.
  validateController(controller);
  std::vector<Resolved> resolved;
  resolved.reserve(controller.transitions.size());
  for (const Transition& t : controller.transitions)
    resolved.push_back({t.from.empty() ? -1 : controller.stateIndex(t.from), controller.stateIndex(t.to),
                        controller.boolIndex(t.parameter), t.value});
  controller_ = std::move(controller);
  transitions_ = std::move(resolved);
  bools_.clear();
  for (const BoolParameter& b : controller_.bools) bools_.push_back(b.value);
  // The state being dropped gets no exit hooks, since enter() will find no old state to leave.
  current_ = -1;
  stateTime_ = 0;
  ++enterCount_;  // a hook running now must not carry on into the new controller
  // Before attaching there is no object to search for targets; attached() binds then.
  if (attachedToObject_) bind();
}

void Animator::attached() {
  attachedToObject_ = true;
  bind();
}

// Builds bindings_ in parallel with the controller's states and tracks. The rest pose is whatever
// the target holds at this moment, so after a change of controller, relative tracks build on the
// pose the old clip left.
void Animator::bind() {
  SceneObject& self = object();
  bindings_.assign(controller_.states.size(), {});
  size_t mostFadedTracks = 0;
  for (size_t s = 0; s < controller_.states.size(); ++s) {
    const AnimatorState& state = controller_.states[s];
    if (state.fadeIn > 0) mostFadedTracks = std::max(mostFadedTracks, state.clip.tracks.size());
    for (const Track& track : state.clip.tracks) {
      SceneObject* target = track.target.empty() ? &self : self.find(track.target);
      if (!target) {
        self.world().log().warning("Animator on '" + self.name() + "': state '" + state.name + "' animates '" +
                                   track.target + "', which is not found below it; that track is skipped");
        // The empty binding keeps later tracks at their own index; captureFadeStart and applyPose
        // skip it by its null object.
        bindings_[s].push_back({});
        continue;
      }
      bindings_[s].push_back(
          {Ref<SceneObject>(target), target->localPosition(), target->localRotation(), target->localScale()});
    }
  }
  // Room for every state's fade up front: the first play of a state mid-level (a barrier opening) allocates nothing.
  fadeStart_.reserve(mostFadedTracks);
}

void Animator::activeChanged(bool nowActive, bool /*objectChanged*/) {
  if (nowActive)
    world().system<AnimatorSystem>().add(*this);
  else
    leaveSystem();
}

void Animator::detaching() { leaveSystem(); }

// Reached from deactivation, detaching and destruction, so a repeated call finds the slot unlisted
// and returns before touching world(). If the system is not found, only the slot is cleared.
void Animator::leaveSystem() {
  if (!systemSlot_.listed()) return;
  if (AnimatorSystem* system = world().findSystem<AnimatorSystem>()) system->remove(*this);
  systemSlot_ = {};
}

const std::string& Animator::currentState() const {
  static const std::string kNone;
  return current_ >= 0 ? controller_.states[static_cast<size_t>(current_)].name : kNone;
}

void Animator::play(std::string_view state) {
  const int index = controller_.stateIndex(state);
  if (index < 0) {
    world().log().warning("Animator on '" + object().name() + "': no state named '" + std::string(state) +
                          "' to play; nothing changes");
    return;
  }
  enter(index);
}

void Animator::setBool(std::string_view name, bool value) {
  const int index = controller_.boolIndex(name);
  if (index < 0) {
    world().log().warning("Animator on '" + object().name() + "': no bool parameter named '" + std::string(name) +
                          "' to set; nothing changes");
    return;
  }
  bools_[static_cast<size_t>(index)] = value;
}

bool Animator::getBool(std::string_view name) const {
  const int index = controller_.boolIndex(name);
  if (index < 0) {
    world().log().warning("Animator on '" + object().name() + "': no bool parameter named '" + std::string(name) +
                          "' to read; taken as false");
    return false;
  }
  return bools_[static_cast<size_t>(index)];
}

void Animator::addStateBehaviour(std::string_view state, std::shared_ptr<StateBehaviour> behaviour) {
  if (controller_.stateIndex(state) < 0)
    throw std::invalid_argument("Animator::addStateBehaviour: the controller has no state named '" +
                                std::string(state) + "'; give the controller first, and check the name");
  if (!behaviour) throw std::invalid_argument("Animator::addStateBehaviour: the behaviour is null");
  behaviours_.push_back({std::string(state), std::move(behaviour)});
}

// Any hook that calls play() or setController() raises enterCount_ past this call's ticket, and
// the outer call then gives way to it. For example, leaving A for B takes ticket 5; an exit hook
// that plays C takes 6, so on return 5 no longer matches and B is never entered.
void Animator::enter(int state) {
  const unsigned ticket = ++enterCount_;
  const int old = current_;
  // No state is current while the old one's exit hooks run, so that a hook playing another state there enters it
  // without a second exit of the old one.
  current_ = -1;
  if (old >= 0) {
    notify(old, false, ticket);
    if (ticket != enterCount_) return;
  }
  current_ = state;
  stateTime_ = 0;
  // Captured before the new state writes anything, so the fade starts from the pose actually on
  // screen, even when the old state was itself halfway through a fade.
  captureFadeStart();
  notify(state, true, ticket);
}

// Calls the state's behaviours in the order they were added. The count is fixed first, so a
// behaviour added by a hook waits for a later state change.
void Animator::notify(int state, bool entering, unsigned ticket) {
  // Indices and copies throughout: a hook may add behaviours, play a state or replace the controller.
  const size_t count = behaviours_.size();
  std::string name;
  for (size_t i = 0; i < count; ++i) {
    if (behaviours_[i].state != controller_.states[static_cast<size_t>(state)].name) continue;
    if (name.empty()) name = behaviours_[i].state;
    std::shared_ptr<StateBehaviour> b = behaviours_[i].behaviour;
    if (entering)
      b->onStateEnter(*this, name);
    else
      b->onStateExit(*this, name);
    // Must come before the loop reads controller_ again: if the hook replaced the controller,
    // `state` may be out of range in the new one.
    if (ticket != enterCount_) return;
  }
}

void Animator::captureFadeStart() {
  const AnimatorState& state = controller_.states[static_cast<size_t>(current_)];
  if (state.fadeIn <= 0) return;
  const auto& bindings = bindings_[static_cast<size_t>(current_)];
  fadeStart_.resize(state.clip.tracks.size());
  for (size_t i = 0; i < fadeStart_.size(); ++i) {
    const SceneObject* o = bindings[i].object.get();
    // The entry keeps a stale value, which applyPose does not read because it skips the same
    // track.
    if (!o) continue;
    switch (state.clip.tracks[i].channel) {
      case Channel::Position:
        fadeStart_[i].value = o->localPosition();
        break;
      case Channel::Rotation:
        fadeStart_[i].rotation = o->localRotation();
        break;
      case Channel::Scale:
        fadeStart_[i].value = o->localScale();
        break;
    }
  }
}

void Animator::update(double dt) {
  if (controller_.states.empty()) return;
  if (current_ < 0) enter(controller_.defaultStateIndex());
  for (const Resolved& t : transitions_) {
    // An enter hook of the default state may have replaced the controller; the new one's default
    // state is then entered on the next update.
    if (current_ < 0) return;
    // Passing over transitions into the current state matters for those from any state: while
    // their bool held, they would restart the target on every update and its clip would never
    // advance.
    if ((t.from >= 0 && t.from != current_) || t.to == current_) continue;
    if (bools_[static_cast<size_t>(t.parameter)] != t.value) continue;
    enter(t.to);
    // The loop must not continue after enter(), because a hook may have replaced transitions_
    // while it was being walked.
    break;
  }
  if (current_ < 0) return;
  stateTime_ += dt;
  applyPose();
  // Runs after the pose. A clip that also drives this object's own position rewrites it each
  // update, so root motion then adds one step to the keyed position instead of building up.
  if (applyRootMotion_) applyRootMotionStep(dt);
  const AnimatorState& state = controller_.states[static_cast<size_t>(current_)];
  // The end pose has already been applied, so the next state fades from it. Time past the end is
  // dropped: a 1 s clip that reaches 1.02 s starts the next state at 0, not 0.02.
  if (!state.clip.loop && !state.next.empty() && stateTime_ >= state.clip.length)
    enter(controller_.stateIndex(state.next));
}

void Animator::applyPose() {
  const size_t s = static_cast<size_t>(current_);
  const AnimatorState& state = controller_.states[s];
  const Clip& clip = state.clip;
  // At 2.5 s in a 2 s clip, a looping state samples 0.5 and a non-looping one holds 2. The fmod
  // relies on validation giving looping clips a positive length.
  const float clipTime = clip.loop ? static_cast<float>(std::fmod(stateTime_, double(clip.length)))
                                   : static_cast<float>(std::min(stateTime_, double(clip.length)));
  const bool fading = state.fadeIn > 0 && stateTime_ < state.fadeIn;
  // The weight runs from the captured pose at 0 to the clip at 1: 0.1 s into a 0.4 s fade gives
  // smooth(0.25) = 0.15625. Testing fadeIn above 0 first also keeps this division from dividing by
  // zero.
  const float w = fading ? smooth(static_cast<float>(stateTime_ / state.fadeIn)) : 1.0f;
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const Track& track = clip.tracks[i];
    const Binding& b = bindings_[s][i];
    SceneObject* o = b.object.get();
    if (!o) continue;
    const Vec3 v = sampleTrack(track, clipTime);
    switch (track.channel) {
      case Channel::Position: {
        Vec3 p = track.relative ? b.restPosition + v : v;
        o->setLocalPosition(fading ? lerp(fadeStart_[i].value, p, w) : p);
        break;
      }
      case Channel::Rotation: {
        const Quat q = track.relative ? b.restRotation * Quat::euler(v) : Quat::euler(v);
        o->setLocalRotation(fading ? nlerp(fadeStart_[i].rotation, q, w) : q);
        break;
      }
      case Channel::Scale: {
        const Vec3 k = track.relative ? scale(b.restScale, v) : v;
        o->setLocalScale(fading ? lerp(fadeStart_[i].value, k, w) : k);
        break;
      }
    }
  }
}

void Animator::applyRootMotionStep(double dt) {
  const RootMotion& motion = controller_.states[static_cast<size_t>(current_)].clip.rootMotion;
  if (!motion.any()) return;
  SceneObject& o = object();
  const float step = static_cast<float>(dt);
  // Rotating the velocity turns it from the object's frame into its parent's. The move uses the
  // heading from before this step's turn; 2 m/s forward over 0.02 s adds 0.04 m.
  o.setLocalPosition(o.localPosition() + o.localRotation() * (motion.velocity * step));
  if (motion.turnDegreesPerSecond != 0)
    o.setLocalRotation(o.localRotation() * Quat::axisAngle(Vec3::up(), motion.turnDegreesPerSecond * step));
}

}  // namespace engine
