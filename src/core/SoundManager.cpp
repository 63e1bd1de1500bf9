/*
 * Forwards each sound request to its own audio source, while menu and gameplay music both go
 * through PlayMusic to a single source, so starting one replaces the other's clip.
 */
#include "core/SoundManager.h"

namespace game {

void SoundManager::onCreated() {
  // The first living instance keeps the static reference; another takes it over only if created
  // after that one has gone.
  if (!soundManager.alive()) soundManager = this;
}

void SoundManager::onFirstFrame() {
  // The effect sources get their clips once; the music source gets one each time music starts.
  ButtonAudioSource->setClip(ButtonSoundAudioClip);
  LevelCompleteAudioSource->setClip(LevelCompleteClip);
  LevelFailAudioSource->setClip(LevelFailClip);
}

void SoundManager::PlayButtonSound() { ButtonAudioSource->play(); }
void SoundManager::ButtonClick() {
  if (soundManager) soundManager->PlayButtonSound();
}
void SoundManager::StopMusic() { GameMusicAudioSource->stop(); }
void SoundManager::PlayLevelCompleteMusic() { LevelCompleteAudioSource->play(); }
void SoundManager::PlayLevelFailMusic() { LevelFailAudioSource->play(); }
void SoundManager::PlayMainMenuMusic(float intensity) { PlayMusic(MenuMusicClip, intensity); }
void SoundManager::PlayGameplayMusic(float intensity) { PlayMusic(GameplayMusicClip, intensity); }
void SoundManager::SetMusicVolume(float MusicVolume) { GameMusicAudioSource->setVolume(MusicVolume); }

void SoundManager::PlayMusic(const engine::AudioClipRef& clip, float intensity) {
  GameMusicAudioSource->setClip(clip);
  GameMusicAudioSource->play();
  // Set on each start, so a volume left by SetMusicVolume does not carry over.
  GameMusicAudioSource->setVolume(intensity);
}

}  // namespace game
