// The button pulse: the object it sits on grows to 1.25 times its size and back, again and again, for as long as
// the behaviour is enabled (the main menu's play button).
#pragma once

#include "engine/core/world.h"

namespace game {

class SimpleButtonScaleUIHandler : public engine::Behaviour {
 public:
  static constexpr float kPulseScale = 1.25f;
  static constexpr double kTweenSeconds = 0.25;
  static constexpr double kTurnSeconds = 0.1;  // the scale-down starts this far into the scale-up
  static constexpr double kRestSeconds = 0.5;

  void onEnabled() override;
  void onDisabled() override;

 private:
  engine::Sequence ScaleUp_Down();
};

}  // namespace game
