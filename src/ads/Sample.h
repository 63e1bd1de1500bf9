// Drives the rate prompt facility: counts an event toward its conditions, or asks it to show its prompt, which it
// does only when its own conditions (platform/rate_prompt.h) are met. Nothing in the game calls either.
#pragma once

#include "engine/core/world.h"

namespace game {

class Sample : public engine::Behaviour {
 public:
  void IncreaseEvent();
  void ShowRatePopup();
};

}  // namespace game
