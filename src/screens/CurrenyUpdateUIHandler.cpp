#include "screens/CurrenyUpdateUIHandler.h"

#include "core/StoreManager.h"
#include "engine/ui/widgets.h"

namespace game {

void CurrenyUpdateUIHandler::onEnabled() { startSequence("UpdateCurrencyUI", UpdateCurrencyUI()); }

// Disabling the behaviour alone keeps an engine sequence running; the counter stops with it, so that enabling it
// again runs one refresh, not two.
void CurrenyUpdateUIHandler::onDisabled() { stopAllSequences(); }

engine::Sequence CurrenyUpdateUIHandler::UpdateCurrencyUI() {
  while (true) {
    CurrencyText->setText(std::to_string(StoreManager::storeManager->GetTotalEarnedCoins()));
    co_await engine::waitSeconds(kRefreshSeconds);
  }
}

}  // namespace game
