// Lookup, validation and keyframe sampling of animator controllers.
#include "engine/anim/animator_controller.h"

#include <cmath>
#include <stdexcept>

namespace engine {

// Returns the first match, which validateController relies on to detect duplicate names.
int AnimatorController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::boolIndex(std::string_view name) const {
  for (size_t i = 0; i < bools.size(); ++i)
    if (bools[i].name == name) return static_cast<int>(i);
  return -1;
}

// Gives -1 only for a controller without states once validation has passed, and Animator::update
// returns before asking in that case.
int AnimatorController::defaultStateIndex() const {
  if (states.empty()) return -1;
  return defaultState.empty() ? 0 : stateIndex(defaultState);
}

namespace {

[[noreturn]] void fault(const std::string& what) { throw std::invalid_argument("AnimatorController: " + what); }

void checkClip(const AnimatorState& s) {
  const Clip& c = s.clip;
  const std::string where = "state '" + s.name + "'";
  // NaN compares false with everything, so the sign test alone would let it through.
  if (!std::isfinite(c.length) || c.length < 0) fault(where + " has a negative clip length");
  // Animator::applyPose wraps the time by the length, which has no meaning for a length of 0.
  if (c.loop && c.length <= 0) fault(where + " loops, so its clip needs a length above 0 seconds");
  // Written as a negated >= so that NaN is refused too.
  if (!(s.fadeIn >= 0)) fault(where + " has a negative fadeIn");
  for (const Track& t : c.tracks) {
    const std::string track = where + ", track of '" + t.target + "'";
    if (t.keys.empty()) fault(track + " has no keys; give it at least one");
    for (size_t k = 0; k < t.keys.size(); ++k) {
      const float time = t.keys[k].time;
      if (!(time >= 0) || time > c.length)
        fault(track + " has a key at " + std::to_string(time) + " s, outside the clip's 0.." +
              std::to_string(c.length) + " s");
      // Equal times are allowed and make a jump. With keys at 0, 1, 1 and 2 s, sampling just
      // before 1 s nears the second key's value, and sampling at 1 s gives the third's.
      if (k > 0 && time < t.keys[k - 1].time) fault(track + " has keys out of time order");
    }
  }
}

float smooth(float u) { return u * u * (3 - 2 * u); }

}  // namespace

void validateController(const AnimatorController& controller) {
  for (size_t i = 0; i < controller.states.size(); ++i) {
    const AnimatorState& s = controller.states[i];
    if (s.name.empty()) fault("state " + std::to_string(i) + " has no name");
    // With "Open" at 0 and 2, looking up state 2's name gives 0, so the repeat is caught.
    if (controller.stateIndex(s.name) != static_cast<int>(i)) fault("two states are named '" + s.name + "'");
    checkClip(s);
    if (!s.next.empty() && controller.stateIndex(s.next) < 0)
      fault("state '" + s.name + "' moves on to '" + s.next + "', which is not a state");
    if (!s.next.empty() && s.clip.loop)
      fault("state '" + s.name + "' loops, so it never ends and cannot move on to '" + s.next + "'");
  }
  if (!controller.defaultState.empty() && controller.stateIndex(controller.defaultState) < 0)
    fault("the default state '" + controller.defaultState + "' is not a state");
  for (size_t i = 0; i < controller.bools.size(); ++i)
    if (controller.boolIndex(controller.bools[i].name) != static_cast<int>(i))
      fault("two bool parameters are named '" + controller.bools[i].name + "'");
  for (const Transition& t : controller.transitions) {
    // An empty `from` means any state and is let through; an empty `to` faults below, since no
    // state may have an empty name.
    if (!t.from.empty() && controller.stateIndex(t.from) < 0)
      fault("a transition starts from '" + t.from + "', which is not a state");
    if (controller.stateIndex(t.to) < 0) fault("a transition leads to '" + t.to + "', which is not a state");
    if (controller.boolIndex(t.parameter) < 0)
      fault("a transition tests '" + t.parameter + "', which is not a declared bool parameter");
  }
}

// Needs at least one key, which validateController ensures; front() and back() are undefined on an
// empty list.
Vec3 sampleTrack(const Track& track, float time) {
  const auto& keys = track.keys;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t k = 1; k < keys.size(); ++k) {
    // Stops at the first key later than `time`. With keys at 0, 1 and 3 s, time 2 passes the key
    // at 1 and stops at 3, so u = (2 - 1) / (3 - 1) = 0.5.
    if (time >= keys[k].time) continue;
    const Keyframe& a = keys[k - 1];
    const Keyframe& b = keys[k];
    const float u = (time - a.time) / (b.time - a.time);  // b.time > a.time, since time lies between them
    // The earlier key's mode governs the whole span, so Step holds its value until the next key's
    // time is reached.
    switch (a.interp) {
      case Interp::Step:
        return a.value;
      case Interp::Linear:
        return lerp(a.value, b.value, u);
      case Interp::Smooth:
        return lerp(a.value, b.value, smooth(u));
    }
  }
  // Reached once `time` is at or past the last key, which also covers a track with a single key.
  return keys.back().value;
}

}  // namespace engine
