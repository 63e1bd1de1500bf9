#include "gameplay/VehicleParts.h"

namespace game {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (time > b.time) continue;
    const float span = b.time - a.time;
    // Two keys at the same time make a step: the later one holds from that time on.
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
  }
  return keys.back().value;
}

}  // namespace game
