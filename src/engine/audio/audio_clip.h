// AudioClip: a named, immutable piece of sound that audio sources play.
//
// The game has no sound files: its clips are synthesised (game_clips.h) and shared between the sources that play
// them, so a clip is immutable and handed around as a shared pointer to const. Samples are mono floats in -1..1 at
// the clip's own sample rate; an output converts them to whatever its device wants.
//
// A clip can be deferred: its length is known up front and its samples are made the first time anything asks for
// them. Sources time a clip by its length alone, so the headless game, which plays to no device, never pays for
// the synthesis; a platform with a device makes them early (GameClips::prepare) or on the first play.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Misuse (no name, no samples, a rate of zero or less, a sample that is not finite or lies outside -1..1) stops
  // with a message: a broken clip would otherwise surface as noise on one platform and silence on another.
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  static AudioClipRef make(std::string name, int sampleRate, std::vector<float> samples);

  using SampleMaker = std::function<std::vector<float>()>;
  // A clip of `sampleCount` samples that `make` produces when they are first asked for. The samples it returns
  // are checked then, as a made clip's are at construction; a count other than the promised one stops with a
  // message.
  AudioClip(std::string name, int sampleRate, size_t sampleCount, SampleMaker make);
  static AudioClipRef deferred(std::string name, int sampleRate, size_t sampleCount, SampleMaker make);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  size_t sampleCount() const { return count_; }
  double durationSeconds() const { return double(count_) / sampleRate_; }
  // Makes a deferred clip's samples on the first call; safe to call from several threads at once (one makes them,
  // the others wait).
  const std::vector<float>& samples() const;
  bool samplesMade() const;

 private:
  void check(const std::vector<float>& samples) const;

  std::string name_;
  int sampleRate_;
  size_t count_;
  mutable std::once_flag made_;
  mutable std::atomic<bool> ready_{false};
  mutable SampleMaker make_;
  mutable std::vector<float> samples_;
};

}  // namespace engine
