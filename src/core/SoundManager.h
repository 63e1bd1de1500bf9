// The game's four audio sources: the button click, the level complete and level failed sounds, and one music
// source shared by the menu and gameplay music. Other classes call these operations or play the sources
// directly. Lives in the main scene.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/world.h"

namespace game {

class SoundManager : public engine::Behaviour {
 public:
  engine::AudioClipRef ButtonSoundAudioClip;
  engine::AudioClipRef LevelCompleteClip;
  engine::AudioClipRef LevelFailClip;
  engine::AudioClipRef MenuMusicClip;
  engine::AudioClipRef GameplayMusicClip;
  engine::Ref<engine::AudioSource> ButtonAudioSource;
  engine::Ref<engine::AudioSource> LevelCompleteAudioSource;
  engine::Ref<engine::AudioSource> LevelFailAudioSource;
  engine::Ref<engine::AudioSource> GameMusicAudioSource;

  static inline engine::Ref<SoundManager> soundManager;

  void PlayButtonSound();
  // The click that starts nearly every button's handler, from anywhere: silent when the running scene has no
  // sound manager (a screen built on its own by a tool or a test).
  static void ButtonClick();
  void StopMusic();
  void PlayLevelCompleteMusic();
  void PlayLevelFailMusic();
  // Puts the clip on the music source, plays it from its start, then sets the volume to `intensity`.
  void PlayMainMenuMusic(float intensity);
  void PlayGameplayMusic(float intensity);
  void SetMusicVolume(float MusicVolume);

  void onCreated() override;
  void onFirstFrame() override;

 private:
  void PlayMusic(const engine::AudioClipRef& clip, float intensity);
};

}  // namespace game
