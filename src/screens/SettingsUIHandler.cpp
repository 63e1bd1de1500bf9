#include "screens/SettingsUIHandler.h"

#include "core/GameConstants.h"
#include "core/SoundManager.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/widgets.h"
#include "platform/application.h"
#include "screens/MenuScreen.h"

namespace game {

int SettingsUIHandler::QualityLevelOf(int option) {
  switch (option) {
    case 0:
      return 5;
    case 1:
      return 3;
    case 2:
      return 0;
    default:
      return -1;
  }
}

void SettingsUIHandler::onFirstFrame() {
  // The handlers come first, so that showing a stored volume that differs from the slider's template value acts
  // as a player's move would: the click, the value stored again and applied. That is also how a stored overall
  // volume reaches the listener after a restart.
  GraphicsSettingsDropDown->addListener([this](int) {
    SoundManager::ButtonClick();
    ChangeGraphicsState();
  });
  PostProcessingToggle->addListener([this](bool) {
    SoundManager::ButtonClick();
    ChangePostProcessingStatus();
  });
  SoundSlider->addListener([this](float) {
    SoundManager::ButtonClick();
    SoundSliderValue();
  });
  MusicSlider->addListener([this](float) {
    SoundManager::ButtonClick();
    MusicSliderValue();
  });
  BackBtn->addListener([this] {
    SoundManager::ButtonClick();
    BackToMainMenu();
  });
  SoundSlider->setValue(GameConstants::ReturnFloatPrefsData(GameConstants::SoundPrefs, 1.0f));
  MusicSlider->setValue(GameConstants::ReturnFloatPrefsData(GameConstants::MusicPrefs, 1.0f));
  SoundManager::soundManager->SetMusicVolume(GameConstants::ReturnFloatPrefsData(GameConstants::MusicPrefs, 1.0f));
  GameConstants::PostProcessingStatus = PostProcessingToggle->isOn();
}

void SettingsUIHandler::ChangeGraphicsState() {
  const int level = QualityLevelOf(GraphicsSettingsDropDown->value());
  if (level >= 0) world().service<platform::Application>().setQualityLevel(level);
}

void SettingsUIHandler::ChangePostProcessingStatus() {
  // Inverted whatever the toggle now shows: the flag was taken from the toggle when the screen opened, and each
  // change of the toggle is one flip.
  GameConstants::PostProcessingStatus = !GameConstants::PostProcessingStatus;
}

void SettingsUIHandler::SoundSliderValue() {
  const float volume = SoundSlider->value();
  GameConstants::SavePrefsData(GameConstants::SoundPrefs, volume);
  world().system<engine::AudioSystem>().setListenerVolume(volume);
}

void SettingsUIHandler::MusicSliderValue() {
  const float volume = MusicSlider->value();
  GameConstants::SavePrefsData(GameConstants::MusicPrefs, volume);
  SoundManager::soundManager->SetMusicVolume(volume);
}

void SettingsUIHandler::BackToMainMenu() { CloseMenuScreen(*this); }

}  // namespace game
