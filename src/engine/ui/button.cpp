// Button clicks; the safety of handlers that change the scene lives in HandlerList.
#include "engine/ui/button.h"

namespace engine {

bool Button::click() {
  if (!acceptsInput()) return false;
  onClick_.invoke(lifeToken());
  return true;
}

}  // namespace engine
