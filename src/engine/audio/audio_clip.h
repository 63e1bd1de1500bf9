// AudioClip: a named, immutable piece of sound that audio sources play.
//
// The game has no sound files: its clips are synthesised at start-up (game_clips.h) and shared between the
// sources that play them, so a clip is immutable and handed around as a shared pointer to const. Samples are
// mono floats in -1..1 at the clip's own sample rate; an output converts them to whatever its device wants.
#pragma once

#include <cstddef>
#include <memory>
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

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  size_t sampleCount() const { return samples_.size(); }
  double durationSeconds() const { return double(samples_.size()) / sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};

}  // namespace engine
