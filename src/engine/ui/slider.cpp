// Slider clamping and change events.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

float Slider::fit(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  // Rounding after clamping can step past a fractional end of the range; clamp again so the range wins.
  if (wholeNumbers) v = std::clamp(std::round(v), lo, hi);
  return v;
}

void Slider::set(float v, bool notify) {
  if (std::isnan(v)) {
    world().log().warning("Slider '" + object().name() + "': NaN value ignored; pass a number in the range");
    return;
  }
  const float next = fit(v);
  const float current = value();
  value_ = next;
  if (next == current) return;
  if (notify) onChanged_.invoke(lifeToken(), next);
}

float Slider::normalizedValue() const {
  const float span = maxValue - minValue;
  if (span == 0) return 0;
  return std::clamp((value() - minValue) / span, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) {
    world().log().warning("Slider '" + object().name() + "': NaN position ignored; pass 0..1");
    return;
  }
  t = std::clamp(t, 0.0f, 1.0f);
  setValue(minValue + (maxValue - minValue) * t);
}

}  // namespace engine
