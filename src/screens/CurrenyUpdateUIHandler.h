// The coin counter: a label that shows the wallet's balance, set at once when enabled and refreshed every half
// second while it stays enabled, so that any payment shows up without anyone telling the counter.
#pragma once

#include "engine/core/world.h"

namespace engine {
class Label;
}

namespace game {

class CurrenyUpdateUIHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Label> CurrencyText;

  static constexpr double kRefreshSeconds = 0.5;

  void onEnabled() override;
  void onDisabled() override;

 private:
  engine::Sequence UpdateCurrencyUI();
};

}  // namespace game
