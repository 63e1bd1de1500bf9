// Toggle: an on/off switch (sound, music, vibration).
//
// Setting a state different from the current one raises the change event as the player's tap does; the same
// state raises nothing. setIsOnWithoutNotify shows a stored state without acting on it again.
#pragma once

#include <functional>

#include "engine/ui/handler_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  void setIsOn(bool on) { set(on, true); }
  void setIsOnWithoutNotify(bool on) { set(on, false); }
  // A player's tap: flips the state when the toggle accepts input; returns whether it did.
  bool click();

  void addListener(std::function<void(bool)> handler) { onChanged_.add(std::move(handler)); }

 private:
  void set(bool on, bool notify);
  bool isOn_ = false;
  HandlerList<bool> onChanged_;
};

}  // namespace engine
