// AudioSource: the game-facing calls. The voice bookkeeping itself lives in AudioSystem, which owns the clock.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

void AudioSource::setClip(AudioClipRef clip) {
  if (clip == clip_) return;
  // Stop first: the output may still read the old clip until it is told the voice is over.
  stop();
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  ENGINE_ASSERT(!std::isnan(volume), "AudioSource::setVolume: the volume is NaN; pass a number in 0..1");
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (volume == volume_) return;
  volume_ = volume;
  if (voice_ != 0) system_->output().setVolume(voice_, volume_);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    world().log().warning("AudioSource on '" + object().name() +
                          "': play() ignored because the source is inactive; activate it first");
    return;
  }
  if (!clip_) {
    world().log().warning("AudioSource on '" + object().name() + "': play() ignored because it has no clip");
    return;
  }
  system_->startVoice(*this);
}

void AudioSource::stop() {
  if (voice_ != 0) system_->endVoice(*this);
}

bool AudioSource::isPlaying() const { return voice_ != 0 && !voiceEnded(); }

bool AudioSource::voiceEnded() const {
  if (voiceLoops_) return false;
  // elapsed ticks / ticks per second >= samples / rate, cross-multiplied to stay in integers.
  const int64_t elapsed = system_->playbackTicks() - voiceStart_;
  return elapsed * clip_->sampleRate() >= int64_t(clip_->sampleCount()) * FrameClock::kTicksPerSecond;
}

void AudioSource::attached() { system_ = &world().system<AudioSystem>(); }

void AudioSource::activeChanged(bool nowActive, bool /*objectChanged*/) {
  if (!nowActive) stop();
}

void AudioSource::detaching() { stop(); }

}  // namespace engine
