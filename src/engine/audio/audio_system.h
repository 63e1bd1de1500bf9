// AudioSystem: the listener (overall volume and pause) and the clock of every voice, one per world.
//
// The system keeps a playback clock: game time that stands still while the listener is paused. A voice ends
// when its clip's duration has passed on that clock. The clock is kept in the frame clock's integer ticks and
// compared with the clip's length in samples by integer arithmetic, so a one-second clip started on a frame
// ends exactly sixty frames later, with no drift from summing 1/60. Voices are started, stopped and changed at
// the output as the game asks; ends are found in frameUpdate.
//
// Created lazily by World::system<AudioSystem>() (the first AudioSource does it from attached()). It takes the
// AudioOutput the runner provided, or makes its own RecordingAudioOutput when none was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;

class AudioSystem final : public EngineSystem {
 public:
  // Late in the frame update, after the systems whose updates may start or stop sounds (animators, tweens),
  // so that ends are found in the same frame as the changes. Correctness does not depend on it: times come
  // from the clock, not from the order of updates.
  static constexpr int kOrder = 1000;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  int order() const override { return kOrder; }
  // Ends the voices whose clip has played out. Reads the clock's ticks, not dt, for the reason above.
  void frameUpdate(double dt) override;

  // --- the listener
  // Clamped to 0..1; a NaN is refused with a message.
  void setListenerVolume(float volume);
  float listenerVolume() const { return listenerVolume_; }
  // While paused, voices keep playing (isPlaying stays true) but their playback time stands still, and the
  // output holds them silent.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  // --- the output, and queries for tests and the debug overlay
  AudioOutput& output() { return *output_; }
  // The output as the headless recorder, or null when the runner provided another kind.
  RecordingAudioOutput* recording() { return dynamic_cast<RecordingAudioOutput*>(output_); }
  size_t playingCount() const { return playing_.size(); }
  // Seconds of unpaused game time since the system was created.
  double playbackTime() const { return double(playbackTicks()) / FrameClock::kTicksPerSecond; }

 private:
  friend class AudioSource;
  int64_t playbackTicks() const;
  void startVoice(AudioSource& source);
  void endVoice(AudioSource& source);
  void sendListener() { output_->setListener(listenerVolume_, paused_); }

  World& world_;
  std::unique_ptr<RecordingAudioOutput> ownOutput_;
  AudioOutput* output_ = nullptr;
  // Sources with a voice. A source leaves the list before it is freed (stop() from detaching); at World
  // teardown, which runs no hooks, the list may hold freed sources but nothing reads it any more.
  std::vector<AudioSource*> playing_;
  uint64_t nextVoice_ = 1;
  float listenerVolume_ = 1.0f;
  bool paused_ = false;
  int64_t playbackBase_ = 0;  // playback ticks up to the clock tick in syncTick_
  int64_t syncTick_ = 0;
};

}  // namespace engine
