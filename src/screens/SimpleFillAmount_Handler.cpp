#include "screens/SimpleFillAmount_Handler.h"

#include "engine/ui/image.h"

namespace game {

void SimpleFillAmount_Handler::FillAmountAdder() { FillingImage->setFillAmount(FillingImage->fillAmount() + kStep); }

void SimpleFillAmount_Handler::FillingAmountStatus(bool temp) { disableFillAmount = temp; }

void SimpleFillAmount_Handler::StartFilling() { startSequence("FillingStatus", FillingStatus()); }

engine::Sequence SimpleFillAmount_Handler::FillingStatus() {
  while (disableFillAmount) {
    if (FillingImage->fillAmount() > kFull) {
      disableFillAmount = false;
      FillingImage->object().setActive(false);
      FillingComplete.Invoke();
      FillingImage->setFillAmount(0);
      object().setActive(false);
      co_return;
    }
    // A bar standing at exactly 0.95 keeps being watched: the next step takes it over, where a watch that
    // stopped there would leave the bar full and never completed.
    co_await engine::waitSeconds(kWatchSeconds);
  }
}

}  // namespace game
