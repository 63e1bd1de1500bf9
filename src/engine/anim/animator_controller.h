// What an animator plays: named states, each with a clip of keyframed transforms of named child objects, and the
// transitions between states on boolean parameters. Plain data, built in code (procedural_clips.h) since the game
// ships no animation files, and checked once when an animator takes it.
//
// Choices that shape the data:
//  - A track names its object by path below the animator's object ("Hinge", "Body/LeftArm"; "" for the object
//    itself) and drives one channel of its local transform. A relative track adds to the pose the object had when
//    the animator bound it (position added, Euler rotation applied after the rest rotation, scale multiplied), so a
//    clip does not care where the content put the door or how the arm was turned.
//  - Rotation keys are Euler degrees, interpolated per angle before becoming a rotation: a hinge swinging 0 -> 70
//    degrees about one axis is the common case, and Euler keys keep swings past 180 degrees possible.
//  - A state blends in: for fadeIn seconds after it is entered, each driven channel moves from the pose it found
//    towards the clip (smoothly, an ease in-out). The door's "Open" state is a single pose with a fade, which is
//    the swing; a door told to close halfway through opening turns back from where it is instead of jumping.
//  - A state with `next` moves on by itself when its (non-looping) clip ends: the barrier's "Open" goes back to
//    "Closed", the body scanner's "Door Opening" back to "Idle".
//  - Root motion is a velocity and a turn rate in the object's own frame, applied to the animator's object only
//    while the animator's applyRootMotion is on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Channel : unsigned char { Position, Rotation, Scale };

// How a key's value moves on to the next key's.
enum class Interp : unsigned char { Linear, Smooth, Step };

struct Keyframe {
  float time = 0;  // seconds from the clip's start
  Vec3 value;      // position (m), Euler rotation (degrees) or scale
  Interp interp = Interp::Smooth;
};

struct Track {
  std::string target;  // path below the animator's object; "" is the object itself
  Channel channel = Channel::Position;
  bool relative = false;
  std::vector<Keyframe> keys;  // ordered by time, at least one
};

struct RootMotion {
  Vec3 velocity;                   // m/s in the object's own frame (+z is forward)
  float turnDegreesPerSecond = 0;  // about the object's up axis
  bool any() const { return velocity != Vec3::zero() || turnDegreesPerSecond != 0; }
};

struct Clip {
  std::vector<Track> tracks;
  float length = 0;  // seconds; a looping clip needs a positive length
  bool loop = false;
  RootMotion rootMotion;
};

struct AnimatorState {
  std::string name;
  Clip clip;
  float fadeIn = 0;  // seconds over which the state blends in from the pose it found
  std::string next;  // state entered when a non-looping clip ends; "" holds the last pose
};

// From `from` ("" for any state) to `to`, as soon as the bool parameter equals `value`. Transitions are tested in
// the order given, once per update; the first that holds is taken and no more are tested in that update.
struct Transition {
  std::string from;
  std::string to;
  std::string parameter;
  bool value = true;
};

struct BoolParameter {
  std::string name;
  bool value = false;  // the value an animator starts with
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<Transition> transitions;
  std::vector<BoolParameter> bools;
  std::string defaultState;  // entered on the animator's first update; "" for the first state

  // Index of the named state, or -1.
  int stateIndex(std::string_view name) const;
  int boolIndex(std::string_view name) const;
  int defaultStateIndex() const;
};

// Throws std::invalid_argument naming the first fault: duplicate or empty state names, an unknown default or
// transition state, an undeclared parameter, a track with no keys or keys out of order or past the clip's length,
// a looping clip without a length, a negative fade.
void validateController(const AnimatorController& controller);

// The track's value at `time` seconds (clamped to its first and last keys), before any rest pose is applied.
Vec3 sampleTrack(const Track& track, float time);

}  // namespace engine
