// Button: runs the game's click handlers when the player taps it (or a test, the automation interface or the
// autoplay bot clicks it by name).
#pragma once

#include <functional>

#include "engine/ui/handler_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  // Click handlers run in the order added; they are never removed.
  void addListener(std::function<void()> handler) { onClick_.add(std::move(handler)); }
  size_t listenerCount() const { return onClick_.size(); }

  // A player's click: runs the handlers when the button is active in the hierarchy, enabled and interactable,
  // and returns whether it did. Handlers may change the scene, destroy this button's own screen included (see
  // HandlerList); one added during the click first runs on the next click.
  bool click();

 private:
  HandlerList<> onClick_;
};

}  // namespace engine
