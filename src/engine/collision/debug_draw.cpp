// Debug line list (see debug_draw.h).
#include "engine/collision/debug_draw.h"

#include <algorithm>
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

void DebugDraw::age(float dt, std::size_t count) {
  if (!(dt >= 0)) throw std::invalid_argument("DebugDraw::age: dt must be zero or more seconds (one frame's time)");
  count = std::min(count, lines_.size());
  for (std::size_t i = 0; i < count; ++i) lines_[i].remaining -= dt;
  // Only aged lines can expire; the order of the rest is kept (the newest stay last).
  const auto agedEnd = lines_.begin() + std::ptrdiff_t(count);
  const auto kept =
      std::remove_if(lines_.begin(), agedEnd, [](const DebugLine& l) { return l.remaining <= kLifetimeSlack; });
  lines_.erase(kept, agedEnd);
}

}  // namespace engine
