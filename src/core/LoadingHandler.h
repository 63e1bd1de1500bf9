// The loading screen ("Loading-Screen"): covers every change between menu and play for 3 seconds, keeps the
// loading and in-gameplay flags, builds the main menu itself after a start-up that changed no state, and then
// removes itself.
#pragma once

#include "engine/core/template.h"
#include "engine/core/world.h"

namespace engine {
class ProgressIndicator;
}

namespace game {

class LoadingHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::ProgressIndicator> ProgressBar;
  // Optional: what is left of the cover when it lifts, fading out over the screen it covered. Its template builds
  // it switched off; the cover makes it when it opens and switches it on when it lifts.
  engine::TemplateRef FadeOut;

  static constexpr double kCoverSeconds = 3.0;

  void onEnabled() override;
  void onDisabled() override;

 private:
  engine::Sequence LoadingScreen();
  engine::Ref<engine::SceneObject> fade_;
};

}  // namespace game
