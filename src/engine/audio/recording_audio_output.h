// RecordingAudioOutput: the headless output. Nothing is heard; every voice started is written down with its
// clip's name, volume, loop flag and game time, and the voices playing now can be queried.
//
// It is the reference the desktop output is held to, so it is strict: a repeated voice id, or a stop or volume
// change for a voice it does not know, is a bug in the engine and stops the program with a message.
// The automation interface reports "sounds started since the last state" by draining the started list.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/clock.h"

namespace engine {

struct RecordedVoice {
  uint64_t voice = 0;
  std::string clip;     // the clip's name
  float volume = 1.0f;  // at the start (started list) or now (playing list)
  bool loop = false;
  double startTime = 0.0;  // game seconds when it started
};

class RecordingAudioOutput final : public AudioOutput {
 public:
  // Reads game time from `clock` (the World's); the clock must outlive this output.
  explicit RecordingAudioOutput(const FrameClock& clock) : clock_(&clock) {}

  void start(uint64_t voice, const AudioClip& clip, float volume, bool loop) override;
  void stop(uint64_t voice) override;
  void setVolume(uint64_t voice, float volume) override;
  void setListener(float volume, bool paused) override;

  // Starts since the last drain, oldest first. Bounded: past kKeepStarts the oldest are dropped and counted.
  std::vector<RecordedVoice> drainStarted();
  const std::deque<RecordedVoice>& started() const { return started_; }
  size_t droppedStarts() const { return dropped_; }
  static constexpr size_t kKeepStarts = 4096;

  // Voices playing now, in the order they started, with their current volume.
  const std::vector<RecordedVoice>& playing() const { return playing_; }
  // The earliest-started voice playing `clip`, or null.
  const RecordedVoice* findPlaying(std::string_view clip) const;

  float listenerVolume() const { return listenerVolume_; }
  bool listenerPaused() const { return listenerPaused_; }

 private:
  RecordedVoice* findVoice(uint64_t voice);

  const FrameClock* clock_;
  std::deque<RecordedVoice> started_;
  size_t dropped_ = 0;
  std::vector<RecordedVoice> playing_;
  float listenerVolume_ = 1.0f;
  bool listenerPaused_ = false;
};

}  // namespace engine
