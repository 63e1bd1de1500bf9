// Selectable: what the interface widgets a player can operate have in common (buttons, sliders, toggles,
// drop-downs). A widget that is not interactable is drawn greyed out and refuses the player's input, but still
// covers what lies beneath it: a tap on a locked level button goes nowhere, not to the screen behind.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Active in the hierarchy, enabled, interactable and not marked for destruction: the player's input would
  // reach it now. A screen a click handler destroyed is gone for the player already, so a second click in the
  // same frame (the automation interface can send one) does nothing, as hit testing finds nothing there.
  bool acceptsInput() const { return isActiveAndEnabled() && interactable_ && !object().isDestroyed(); }

 private:
  bool interactable_ = true;
};

}  // namespace engine
