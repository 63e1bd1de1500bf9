#include "gameplay/VehicleParts.h"

namespace game {

// Two keys at the same time make a jump: the curve arrives at the first and leaves from the second.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (time > b.time) continue;
    const float span = b.time - a.time;
    // Keys out of order (a fault in the data) give the later key's value rather than a division by zero.
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
  }
  return keys.back().value;
}

}  // namespace game
