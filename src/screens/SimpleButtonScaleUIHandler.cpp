#include "screens/SimpleButtonScaleUIHandler.h"

#include "engine/tween/tween_system.h"

namespace game {

void SimpleButtonScaleUIHandler::onEnabled() { startSequence("ScaleUp_Down", ScaleUp_Down()); }

void SimpleButtonScaleUIHandler::onDisabled() {
  stopAllSequences();
  // Switched off on a button that stays on screen: it settles at its own size rather than wherever the pulse
  // was. (On an object that went inactive the tween waits, and the next pulse takes over from it.)
  if (object().activeInHierarchy() && !object().isDestroyed())
    world().system<engine::TweenSystem>().scaleTo(object(), engine::Vec3::one(), kTweenSeconds, engine::Ease::QuartOut);
}

engine::Sequence SimpleButtonScaleUIHandler::ScaleUp_Down() {
  auto& tweens = world().system<engine::TweenSystem>();
  const engine::Vec3 big{kPulseScale, kPulseScale, kPulseScale};
  while (true) {
    // The scale-down replaces the scale-up 0.1 s in, from wherever it got to (the tween system's rule), so the
    // button turns back smoothly short of 1.25.
    tweens.scaleTo(object(), big, kTweenSeconds, engine::Ease::QuartOut);
    co_await engine::waitSeconds(kTurnSeconds);
    tweens.scaleTo(object(), engine::Vec3::one(), kTweenSeconds, engine::Ease::QuartOut);
    co_await engine::waitSeconds(kRestSeconds);
  }
}

}  // namespace game
