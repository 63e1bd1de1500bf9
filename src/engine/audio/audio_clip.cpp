// Validation of clips at construction, so that outputs can trust every sample they are given.
#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/core/assert.h"

namespace engine {

// Checks each clip as it is built, so an AudioClip that exists has a name, a positive rate and at
// least one sample in range. The checks read the members, not the parameters, because name and
// samples have been moved from by then.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  ENGINE_ASSERT(!name_.empty(), "AudioClip: give the clip a name; the automation interface reports clips by name");
  ENGINE_ASSERT(sampleRate_ > 0, "AudioClip: the sample rate must be positive (22050 or 44100, say)");
  ENGINE_ASSERT(!samples_.empty(), "AudioClip: a clip needs at least one sample");
  for (float s : samples_)
    ENGINE_ASSERT(std::isfinite(s) && std::fabs(s) <= 1.0f,
                  "AudioClip: samples must be finite and within -1..1; normalise the mix before making the clip");
}

// Builds through the constructor, so clips made here pass the same checks.
AudioClipRef AudioClip::make(std::string name, int sampleRate, std::vector<float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(samples));
}

}  // namespace engine
