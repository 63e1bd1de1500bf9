// Keyframes of the game's procedural animations (see procedural_clips.h for what each drives).
#include "engine/anim/procedural_clips.h"

#include <utility>

namespace engine {

namespace {

Track relative(std::string target, Channel channel, std::vector<Keyframe> keys) {
  return {std::move(target), channel, true, std::move(keys)};
}

// Clips with no root motion: the game's animated objects are moved by their own code.
Clip once(float length, std::vector<Track> tracks) { return {std::move(tracks), length, false, {}}; }
Clip looping(float length, std::vector<Track> tracks) { return {std::move(tracks), length, true, {}}; }

// A clip that holds one relative pose: a state whose motion is all in its fade.
Clip pose(std::string target, Channel channel, Vec3 value) {
  return once(0, {relative(std::move(target), channel, {{0, value}})});
}

}  // namespace

AnimatorController makeDoorController(float openDegrees) {
  AnimatorController c;
  c.bools = {{"isOpen", false}};
  c.states = {
      {"Closed", pose("Hinge", Channel::Rotation, {0, 0, 0}), kDoorSwingSeconds, ""},
      {"Open", pose("Hinge", Channel::Rotation, {0, openDegrees, 0}), kDoorSwingSeconds, ""},
  };
  c.transitions = {{"Closed", "Open", "isOpen", true}, {"Open", "Closed", "isOpen", false}};
  c.defaultState = "Closed";
  return c;
}

AnimatorController makeBarrierController() {
  const float up = kBarrierLiftSeconds, down = kBarrierLiftSeconds + kBarrierHoldSeconds;
  const float end = down + kBarrierLiftSeconds;
  const Vec3 lowered{0, 0, 0}, raised{0, 0, kBarrierUpDegrees};
  Clip lift =
      once(end, {relative("Arm", Channel::Rotation, {{0, lowered}, {up, raised}, {down, raised}, {end, lowered}})});
  AnimatorController c;
  // "Open" starts from wherever the arm is (its fade), so replaying it mid-way does not snap the arm down.
  c.states = {
      {"Closed", pose("Arm", Channel::Rotation, lowered), 0.0f, ""},
      {"Open", std::move(lift), 0.25f, "Closed"},
  };
  c.defaultState = "Closed";
  return c;
}

AnimatorController makeBodyScannerController() {
  const float pass = kScanSeconds / 4;  // up, down, up, down
  const Vec3 low{0, 0, 0}, high{0, kScanBarTravel, 0};
  Clip scan =
      once(kScanSeconds, {relative("ScanBar", Channel::Position,
                                   {{0, low}, {pass, high}, {2 * pass, low}, {3 * pass, high}, {4 * pass, low}})});
  const float slide = 0.5f, shutAgain = kScannerDoorSeconds - slide;
  const Vec3 shut{0, 0, 0}, open{kScannerDoorTravel, 0, 0};
  Clip door =
      once(kScannerDoorSeconds, {relative("Door", Channel::Position,
                                          {{0, shut}, {slide, open}, {shutAgain, open}, {kScannerDoorSeconds, shut}})});
  Clip idle =
      once(0, {relative("ScanBar", Channel::Position, {{0, low}}), relative("Door", Channel::Position, {{0, shut}})});
  AnimatorController c;
  c.states = {
      {"Idle", std::move(idle), 0.0f, ""},
      {"Scanning", std::move(scan), 0.0f, "Idle"},
      {"Door Opening", std::move(door), 0.0f, "Idle"},
  };
  c.defaultState = "Idle";
  return c;
}

AnimatorController makePassengerController() {
  const float half = kWalkCycleSeconds / 2;
  // One limb's swing through a stride: from one extreme to the other and back, eased at both ends, so it moves
  // fastest through the rest pose as a pendulum does. The loop's seam is at an extreme, where it stands still.
  auto swing = [half](std::string limb, float degrees) {
    return relative(std::move(limb), Channel::Rotation,
                    {{0, {degrees, 0, 0}}, {half, {-degrees, 0, 0}}, {2 * half, {degrees, 0, 0}}});
  };
  auto rest = [](std::string limb) { return relative(std::move(limb), Channel::Rotation, {{0, {0, 0, 0}}}); };
  Clip walk = looping(kWalkCycleSeconds, {swing("LeftLeg", kLegSwingDegrees), swing("RightLeg", -kLegSwingDegrees),
                                          swing("LeftArm", -kArmSwingDegrees), swing("RightArm", kArmSwingDegrees)});
  Clip idle = once(0, {rest("LeftLeg"), rest("RightLeg"), rest("LeftArm"), rest("RightArm")});
  AnimatorController c;
  c.states = {
      {"idle", std::move(idle), kLimbFadeSeconds, ""},
      {"walk", std::move(walk), kLimbFadeSeconds, ""},
  };
  c.defaultState = "idle";
  return c;
}

}  // namespace engine
