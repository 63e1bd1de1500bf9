/*
 * Forwards both calls to the world's RatePrompt service and keeps no state itself.
 */
#include "ads/Sample.h"

#include "platform/rate_prompt.h"

namespace game {

void Sample::IncreaseEvent() { world().service<platform::RatePrompt>().incrementEvent(); }

void Sample::ShowRatePopup() { world().service<platform::RatePrompt>().showRatePrompt(); }

}  // namespace game
