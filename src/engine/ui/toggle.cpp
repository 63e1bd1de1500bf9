// Toggle state changes.
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::set(bool on, bool notify) {
  if (on == isOn_) return;
  // Stored before the handlers run, so one that reads isOn() sees the new state.
  isOn_ = on;
  if (notify) onChanged_.invoke(lifeToken(), on);
}

bool Toggle::click() {
  if (!acceptsInput()) return false;
  setIsOn(!isOn_);
  return true;
}

}  // namespace engine
