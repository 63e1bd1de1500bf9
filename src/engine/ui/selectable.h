// Selectable: what the interface widgets a player can operate have in common (buttons, sliders, toggles,
// drop-downs). A widget that is not interactable is drawn greyed out and refuses the player's input, but still
// covers what lies beneath it: a tap on a locked level button goes nowhere, not to the screen behind.
#pragma once

#include "engine/core/component.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Active in the hierarchy, enabled and interactable: the player's input would reach it now.
  bool acceptsInput() const { return isActiveAndEnabled() && interactable_; }

 private:
  bool interactable_ = true;
};

}  // namespace engine
