// Settings, opened over the main menu: graphics quality, the post-processing flag, the overall sound volume and
// the music volume. The two volumes are stored; quality and post-processing last for the run only.
#pragma once

#include "engine/core/world.h"

namespace engine {
class Button;
class Dropdown;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class SettingsUIHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Dropdown> GraphicsSettingsDropDown;  // options 0, 1, 2: quality levels 5, 3, 0
  engine::Ref<engine::Toggle> PostProcessingToggle;
  engine::Ref<engine::Slider> SoundSlider;
  engine::Ref<engine::Slider> MusicSlider;
  engine::Ref<engine::Button> BackBtn;

  // The engine quality level of each drop-down option; other options change nothing.
  static int QualityLevelOf(int option);

  void onFirstFrame() override;

 private:
  void ChangeGraphicsState();
  void ChangePostProcessingStatus();
  void SoundSliderValue();
  void MusicSliderValue();
  void BackToMainMenu();
};

}  // namespace game
