// AudioSystem: the playback clock, the listener and the start and end of voices.
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"

namespace engine {

AudioSystem::AudioSystem(World& world) : world_(world) {
  output_ = world.findService<AudioOutput>();
  if (!output_) {
    ownOutput_ = std::make_unique<RecordingAudioOutput>(world.clock());
    output_ = ownOutput_.get();
  }
  syncTick_ = world.clock().ticks();
  sendListener();
}

// Nothing is sent to the output here: at World teardown the components (and the voices' clips) are gone
// already, and a provided output belongs to the runner, which shuts it down itself.
AudioSystem::~AudioSystem() = default;

int64_t AudioSystem::playbackTicks() const {
  return playbackBase_ + (paused_ ? 0 : world_.clock().ticks() - syncTick_);
}

void AudioSystem::frameUpdate(double /*dt*/) {
  AudioOutput* provided = world_.findService<AudioOutput>();
  ENGINE_ASSERT(provided == (ownOutput_ ? nullptr : output_),
                "AudioSystem: the AudioOutput service changed after the audio system was created; provide it "
                "before the first AudioSource attaches and keep it for the World's whole life");
  // Backwards, because ending a voice moves the last entry into its slot, and that one was checked already.
  for (size_t i = playing_.size(); i-- > 0;)
    if (playing_[i]->voiceEnded()) endVoice(*playing_[i]);
}

void AudioSystem::setListenerVolume(float volume) {
  ENGINE_ASSERT(!std::isnan(volume), "AudioSystem::setListenerVolume: the volume is NaN; pass a number in 0..1");
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (volume == listenerVolume_) return;
  listenerVolume_ = volume;
  sendListener();
}

void AudioSystem::setPaused(bool paused) {
  if (paused == paused_) return;
  // Fold the time played so far into the base, so that the clock resumes from where it stood.
  playbackBase_ = playbackTicks();
  syncTick_ = world_.clock().ticks();
  paused_ = paused;
  sendListener();
}

void AudioSystem::startVoice(AudioSource& source) {
  if (source.voice_ != 0) endVoice(source);
  source.voice_ = nextVoice_++;
  source.voiceLoops_ = source.loop_;
  source.voiceStart_ = playbackTicks();
  source.slot_ = playing_.size();
  playing_.push_back(&source);
  output_->start(source.voice_, *source.clip_, source.volume_, source.voiceLoops_);
}

void AudioSystem::endVoice(AudioSource& source) {
  const uint64_t voice = source.voice_;
  const size_t slot = source.slot_;
  playing_[slot] = playing_.back();
  playing_[slot]->slot_ = slot;
  playing_.pop_back();
  source.voice_ = 0;
  source.slot_ = SIZE_MAX;
  output_->stop(voice);
}

}  // namespace engine
