// Slider: a value the player drags between a minimum and a maximum (volume, sensitivity).
//
// Setting a value different from the current one raises the change event, exactly as the player's drag does,
// so the game's handler is the one place a setting takes effect; setValueWithoutNotify is for showing a stored
// value without acting on it again. The event is raised whether or not the slider is on screen.
#pragma once

#include <functional>

#include "engine/ui/handler_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable {
 public:
  // The value always reads inside the current range: narrowing the range moves it (silently, as no player
  // moved it). A reversed range (min above max) is taken as the range between the two.
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values are rounded to the nearest integer

  float value() const { return fit(value_); }
  // Clamped to the range (and rounded for whole numbers); raises the event when that changes the value.
  void setValue(float v) { set(v, true); }
  void setValueWithoutNotify(float v) { set(v, false); }
  // 0 at the minimum, 1 at the maximum: where the handle is drawn, and what a drag across the track gives.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void addListener(std::function<void(float)> handler) { onChanged_.add(std::move(handler)); }

 private:
  float fit(float v) const;
  void set(float v, bool notify);
  float value_ = 0;
  HandlerList<float> onChanged_;
};

}  // namespace engine
