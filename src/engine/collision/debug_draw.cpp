// Debug line list (see debug_draw.h).
#include "engine/collision/debug_draw.h"

#include <stdexcept>

namespace engine {

namespace {

// A duration given in seconds is counted off in frame steps of 1/60 s, which do not add up exactly in float;
// without this slack a one-second line would linger a 61st frame.
constexpr float kLifetimeSlack = 1e-4f;

}  // namespace

void DebugDraw::line(Vec3 from, Vec3 to, DebugColor color, float durationSeconds) {
  if (lines_.size() >= kMaxLines) {
    ++dropped_;
    return;
  }
  // NaN and negative durations mean one frame; an infinite one stays until clear().
  lines_.push_back({from, to, color, durationSeconds > 0 ? durationSeconds : 0.0f});
}

void DebugDraw::ray(Vec3 origin, Vec3 direction, float length, DebugColor color, float durationSeconds) {
  line(origin, origin + normalized(direction) * length, color, durationSeconds);
}

void DebugDraw::age(float dt) {
  if (!(dt >= 0)) throw std::invalid_argument("DebugDraw::age: dt must be zero or more seconds (one frame's time)");
  for (DebugLine& l : lines_) l.remaining -= dt;
  std::erase_if(lines_, [](const DebugLine& l) { return l.remaining <= kLifetimeSlack; });
}

}  // namespace engine
