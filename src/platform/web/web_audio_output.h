// The browser's sound: engine voices played through emscripten's OpenAL (Web Audio underneath), one OpenAL
// source per voice, as the desktop plays one mixer channel per voice.
//
// The engine decides what plays and for how long (in game time); this only makes it heard. A clip becomes one
// 16-bit buffer the first time it plays and is kept, since the synthesised clips are few and played again and
// again. The listener's gain is the game's volume, its pause pauses every source.
//
// Phone browsers start audio suspended until the player touches the page: the first touch, click or key (after
// the brand video, typically) resumes it, and sound that started before then is heard from that moment. The
// audio is suspended too while the page is hidden (another tab, the phone locked), when no frames run either.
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

class WebAudioOutput final : public engine::AudioOutput {
 public:
  // At most this many voices sound at once (mobile Web Audio grows costly beyond); a voice past it is not heard
  // (one warning) rather than cutting off another.
  static constexpr int kMaxSources = 32;

  WebAudioOutput();
  // Opens OpenAL's device; `log` gets the warnings and must outlive the output. False when sound stays off.
  bool openDevice(engine::Log& log);
  ~WebAudioOutput() override;
  WebAudioOutput(const WebAudioOutput&) = delete;
  WebAudioOutput& operator=(const WebAudioOutput&) = delete;

  void start(uint64_t voice, const engine::AudioClip& clip, float volume, bool loop) override;
  void stop(uint64_t voice) override;
  void setVolume(uint64_t voice, float volume) override;
  void setListener(float volume, bool paused) override;

  bool open() const { return open_; }
  const std::string& deviceDescription() const { return device_; }

 private:
  struct Buffer {
    std::string name;
    size_t sampleCount = 0;
    int sampleRate = 0;
    unsigned id = 0;
  };
  struct Voice {
    uint64_t voice = 0;
    unsigned source = 0;
    float volume = 1;
    bool loop = false;
  };
  unsigned bufferFor(const engine::AudioClip& clip);
  // Frees the sources of voices the device finished on its own (not looping, played to their end).
  void reapFinished();
  void warn(const std::string& text);

  engine::Log* log_ = nullptr;
  bool open_ = false;
  void* device_handle_ = nullptr;
  void* context_ = nullptr;
  std::string device_;
  std::unordered_map<const engine::AudioClip*, Buffer> buffers_;
  std::vector<Voice> voices_;
  float listenerVolume_ = 1;
  bool paused_ = false;
  bool warnedFull_ = false;
};

}  // namespace platform
