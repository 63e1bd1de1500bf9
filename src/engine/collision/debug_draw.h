// Debug lines: segments with a colour and a lifetime that the desktop draws over the scene.
//
// Anything may add lines (the collision world records its ray casts and can outline its colliders); the
// renderer reads lines() each frame and the frame loop calls age() once per frame after drawing. A line added
// with no duration is drawn in exactly one frame, one with a duration in every frame until it has run out. The
// list is capped so that a ray cast left recording in a loop cannot grow it without bound.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct DebugColor {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr DebugColor white() { return {1, 1, 1, 1}; }
  static constexpr DebugColor red() { return {1, 0.2f, 0.2f, 1}; }
  static constexpr DebugColor green() { return {0.2f, 1, 0.2f, 1}; }
  static constexpr DebugColor yellow() { return {1, 0.9f, 0.2f, 1}; }
  friend constexpr bool operator==(DebugColor, DebugColor) = default;
};

struct DebugLine {
  Vec3 from;
  Vec3 to;
  DebugColor color;
  float remaining = 0;  // seconds left; the line goes at the age() that uses them up (infinity: until clear())
};

class DebugDraw {
 public:
  static constexpr std::size_t kMaxLines = 8192;

  // Lines past kMaxLines are dropped and counted, newest first: what is on screen keeps its meaning.
  void line(Vec3 from, Vec3 to, DebugColor color, float durationSeconds = 0);
  void ray(Vec3 origin, Vec3 direction, float length, DebugColor color, float durationSeconds = 0);

  // Ends a frame: counts `dt` off every line and removes those that have run out. A negative dt is refused.
  void age(float dt) { age(dt, lines_.size()); }
  // Ages only the first `count` lines (those drawn already); lines added after them keep their full life.
  void age(float dt, std::size_t count);
  void clear() { lines_.clear(); }

  const std::vector<DebugLine>& lines() const { return lines_; }
  std::size_t dropped() const { return dropped_; }

 private:
  std::vector<DebugLine> lines_;
  std::size_t dropped_ = 0;
};

}  // namespace engine
