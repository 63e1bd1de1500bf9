// The level complete screen: pays the level's reward, shows the result stars, counts coins up, and offers Next,
// Restart and Home.
#pragma once

#include <vector>

#include "screens/LevelScreenUIHandler.h"

namespace engine {
class AudioSource;
}

namespace game {

class LevelCompleteMenuUIHandler : public ResultScreenUIHandler {
 public:
  engine::Ref<engine::Button> NextBtn;
  bool isNext = false;
  // One star display per value the level controller's Stars takes (wrong decisions: 0, 1, 2); all inactive in
  // the template.
  std::vector<engine::Ref<engine::SceneObject>> Starts;
  // "Level N unlocked!", shown (with its sound) when this win unlocked the next level.
  engine::Ref<engine::Label> UnlockText;
  engine::Ref<engine::AudioSource> UnlockSound;

  void onEnabled() override;
  // The level controller unlocks the next level right after it opened this screen: the news waits for the
  // screen's first frame.
  void onFirstFrame() override;
  // The first flag set, in the order Restart, Home, Next, decides.
  void onDisabled() override;

 protected:
  int Reward() const override;
};

}  // namespace game
