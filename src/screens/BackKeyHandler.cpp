#include "screens/BackKeyHandler.h"

#include "engine/ui/widgets.h"

namespace game {

bool BackKeyHandler::IsTopmost() const {
  const auto* ui = world().findSystem<engine::UiSystem>();
  if (!ui) return false;
  const std::vector<engine::Canvas*> order = ui->drawOrder();
  // Top down: the first screen with a handler is the one that hears the key. Every handler makes the same
  // choice in the same frame, whatever order they run in, so one press is acted on once. A screen removed
  // this frame still counts until it is gone: the key that closed it must not also reach the screen beneath.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const engine::SceneObject& screen = (*it)->object();
    if (!screen.activeInHierarchy()) continue;
    if (const auto* handler = screen.getComponent<BackKeyHandler>(); handler && handler->isActiveAndEnabled())
      return handler == this;
  }
  return false;
}

void BackKeyHandler::onFrame() {
  if (!world().input().keyDown(engine::Key::Escape) || !IsTopmost()) return;
  if (OnBack) OnBack();
}

}  // namespace game
