// TeeAudioOutput: every voice sent to two outputs. The desktop game plays through the device and still records
// what started, so the automation interface's "sounds" reads the same in a window as headless.
#pragma once

#include "engine/audio/audio_output.h"

namespace engine {

class TeeAudioOutput final : public AudioOutput {
 public:
  // Both must outlive this output. Each call goes to `first`, then to `second`.
  TeeAudioOutput(AudioOutput& first, AudioOutput& second) : first_(first), second_(second) {}

  void start(uint64_t voice, const AudioClip& clip, float volume, bool loop) override {
    first_.start(voice, clip, volume, loop);
    second_.start(voice, clip, volume, loop);
  }
  void stop(uint64_t voice) override {
    first_.stop(voice);
    second_.stop(voice);
  }
  void setVolume(uint64_t voice, float volume) override {
    first_.setVolume(voice, volume);
    second_.setVolume(voice, volume);
  }
  void setListener(float volume, bool paused) override {
    first_.setListener(volume, paused);
    second_.setListener(volume, paused);
  }

 private:
  AudioOutput& first_;
  AudioOutput& second_;
};

}  // namespace engine
