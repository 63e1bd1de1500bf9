// Validation of clips at construction, so that outputs can trust every sample they are given.
#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/core/assert.h"

namespace engine {

// Members initialise in declaration order, so count_ reads the vector's size before samples_ moves
// it away; declaring samples_ first would leave the count taken from a moved-from vector.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), count_(samples.size()), samples_(std::move(samples)) {
  ENGINE_ASSERT(!name_.empty(), "AudioClip: give the clip a name; the automation interface reports clips by name");
  ENGINE_ASSERT(sampleRate_ > 0, "AudioClip: the sample rate must be positive (22050 or 44100, say)");
  check(samples_);
  // Spends the once-flag on an empty call, so samples() goes straight to the stored vector and
  // never invokes make_, which is empty for a clip built this way.
  std::call_once(made_, [] {});
  ready_ = true;
}

AudioClip::AudioClip(std::string name, int sampleRate, size_t sampleCount, SampleMaker make)
    : name_(std::move(name)), sampleRate_(sampleRate), count_(sampleCount), make_(std::move(make)) {
  ENGINE_ASSERT(!name_.empty(), "AudioClip: give the clip a name; the automation interface reports clips by name");
  ENGINE_ASSERT(sampleRate_ > 0, "AudioClip: the sample rate must be positive (22050 or 44100, say)");
  ENGINE_ASSERT(count_ > 0, "AudioClip: a clip needs at least one sample");
  ENGINE_ASSERT(bool(make_), "AudioClip: a deferred clip needs a function that makes its samples");
}

AudioClipRef AudioClip::make(std::string name, int sampleRate, std::vector<float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(samples));
}

AudioClipRef AudioClip::deferred(std::string name, int sampleRate, size_t sampleCount, SampleMaker make) {
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, sampleCount, std::move(make));
}

void AudioClip::check(const std::vector<float>& samples) const {
  ENGINE_ASSERT(!samples.empty(), "AudioClip: a clip needs at least one sample");
  for (float s : samples)
    ENGINE_ASSERT(std::isfinite(s) && std::fabs(s) <= 1.0f,
                  "AudioClip: samples must be finite and within -1..1; normalise the mix before making the clip");
}

const std::vector<float>& AudioClip::samples() const {
  // Concurrent first callers block here until one has filled samples_. If the maker throws, the
  // flag stays unset and the next call runs it again.
  std::call_once(made_, [this] {
    std::vector<float> made = make_();
    // sampleCount() and durationSeconds() have been answering from count_ since construction, so a
    // different size would contradict them: 44100 promised at 22050 Hz is already reported as 2 s.
    ENGINE_ASSERT(made.size() == count_,
                  "AudioClip: a deferred clip's maker must return exactly the sample count it was given");
    check(made);
    samples_ = std::move(made);
    make_ = nullptr;  // what it captured is no longer needed
    // Set last, so a true samplesMade() means samples_ is already in place.
    ready_ = true;
  });
  return samples_;
}

// Neither starts the synthesis nor waits for it: false while another thread is still making the
// samples.
bool AudioClip::samplesMade() const { return ready_; }

}  // namespace engine
