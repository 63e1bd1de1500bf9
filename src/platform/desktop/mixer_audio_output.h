// The desktop's sound: engine voices played through SDL2_mixer, one mixer channel per voice.
//
// The engine decides what plays and for how long (in game time); this only makes it heard. A clip is converted
// once to the device's format (rate, channels, sample type) with SDL's converter and kept, since the synthesised
// clips are few and played again and again. The listener's volume scales every channel and its pause pauses
// them all. When more voices play than there are channels, the newest one is not heard (one warning) rather
// than cutting off another.
//
// If no audio device can be opened the output stays silent (one warning): the game plays on, mute.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {
class Log;
}

namespace platform {

class MixerAudioOutput final : public engine::AudioOutput {
 public:
  static constexpr int kChannels = 32;

  // Silent until openDevice(): the runner makes the output before the session whose log it reports to.
  MixerAudioOutput();
  // Opens the audio device; `log` gets the warnings and must outlive the output. False when sound stays off.
  bool openDevice(engine::Log& log);
  ~MixerAudioOutput() override;
  MixerAudioOutput(const MixerAudioOutput&) = delete;
  MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

  void start(uint64_t voice, const engine::AudioClip& clip, float volume, bool loop) override;
  void stop(uint64_t voice) override;
  void setVolume(uint64_t voice, float volume) override;
  void setListener(float volume, bool paused) override;

  bool open() const { return open_; }
  const std::string& deviceDescription() const { return device_; }
  // Voices sounding now (a channel still playing them), for tests.
  int soundingVoices() const;
  bool paused() const { return paused_; }
  // The bytes the converted clips hold (what the sound costs in memory besides the game's own samples).
  size_t bytesHeld() const;

 private:
  struct Chunk;
  const Chunk* chunkFor(const engine::AudioClip& clip);
  void applyVolume(int channel);
  void warn(const std::string& text);

  engine::Log* log_ = nullptr;
  bool open_ = false;
  bool ownsAudio_ = false;
  std::string device_;
  int rate_ = 0, channels_ = 0;
  uint16_t format_ = 0;
  std::unordered_map<const engine::AudioClip*, std::unique_ptr<Chunk>> chunks_;
  struct Slot {
    uint64_t voice = 0;
    float volume = 1;
    const Chunk* chunk = nullptr;  // what the channel plays, so a chunk is never freed under the mixer
  };
  std::vector<Slot> slots_;
  float listenerVolume_ = 1;
  bool paused_ = false;
  bool warnedFull_ = false;
};

}  // namespace platform
