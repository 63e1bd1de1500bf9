// The start-up splash: plays the publisher brand's video chosen from the application identifier, waits for the
// game manager, enters MainMenu and loads the main scene. Runs once per launch, in the start-up scene.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace game {

class VideoSplashScreen : public engine::Behaviour {
 public:
  // The brand video for an application identifier: the first brand word it contains (case-sensitive), or "".
  static std::string BrandVideoFor(const std::string& identifier);

  void onCreated() override;

 private:
  engine::Sequence VideoSplash();
};

}  // namespace game
