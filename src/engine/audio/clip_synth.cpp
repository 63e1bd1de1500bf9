// Tone rendering and mixing for ClipSynth.
#include "engine/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/assert.h"

namespace engine {

namespace {

// Renders tones into a buffer of doubles and turns the finished mix into an AudioClip. Each add()
// walks its tone sample by sample, multiplying a waveform value by the envelope's gain and summing
// the product into the buffer, so tones may overlap and the running mix may exceed 1. finish()
// then scales the whole buffer to the requested peak, so at least one audible tone must be added
// before it.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32: tiny, fast, and the same sequence everywhere, unlike the standard distributions whose output is
// left to the library.
uint32_t nextNoise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Band-limited square and saw: a few harmonics, each kept only while below the Nyquist frequency.
double additive(double phase, double frequency, double nyquist, int maxHarmonic, bool oddOnly) {
  double sum = 0.0;
  // Harmonics rise in frequency, so the first one at or above Nyquist ends the loop. With a
  // Nyquist of 11025 Hz, a 3000 Hz square keeps harmonics 1 and 3 and stops at 5 (15000 Hz).
  for (int k = 1; k <= maxHarmonic; k += oddOnly ? 2 : 1) {
    if (k * frequency >= nyquist) break;
    const double sign = (!oddOnly && k % 2 == 0) ? -1.0 : 1.0;
    sum += sign * std::sin(kTwoPi * k * phase) / k;
  }
  return sum * (oddOnly ? 4.0 / std::numbers::pi : 2.0 / std::numbers::pi);
}

double waveAt(Waveform wave, double phase, double frequency, double nyquist, uint32_t& noise) {
  switch (wave) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Triangle: {
      // Shifted by a quarter period so that it starts at zero and rises, like the sine.
      const double p = std::fmod(phase + 0.75, 1.0);
      // Phase 0 gives p = 0.75 and a value of 0; phase 0.25 gives p = 0 and the crest, 1.
      return 4.0 * std::fabs(p - 0.5) - 1.0;
    }
    case Waveform::Square:
      return additive(phase, frequency, nyquist, 9, true);
    case Waveform::Saw:
      return additive(phase, frequency, nyquist, 8, false);
    case Waveform::Noise:
      return double(nextNoise(noise)) / double(UINT32_MAX) * 2.0 - 1.0;
  }
  return 0.0;
}

}  // namespace

// With the default envelope and a length of 0.25, t = 0.155 is one decay constant past the attack:
// rise and fall are both 1, and settle is 0.6 + 0.4/e, about 0.75.
double Envelope::gainAt(double t, double length) const {
  if (t < 0.0 || t >= length) return 0.0;
  const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
  const double fall = release > 0.0 ? std::min(1.0, (length - t) / release) : 1.0;
  const double settle = (decay > 0.0 && t > attack) ? sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay) : 1.0;
  return rise * fall * settle;
}

double noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

ClipSynth::ClipSynth(int sampleRate, double lengthSeconds) : sampleRate_(sampleRate) {
  ENGINE_ASSERT(sampleRate > 0, "ClipSynth: the sample rate must be positive");
  ENGINE_ASSERT(lengthSeconds > 0.0 && lengthSeconds < 600.0,
                "ClipSynth: the clip length must be positive and under ten minutes");
  // Rounds to whole samples, so lengthSeconds() reports the rounded length, which add() checks
  // tones against.
  mix_.assign(size_t(std::llround(lengthSeconds * sampleRate)), 0.0);
}

void ClipSynth::add(const Tone& tone) {
  const double nyquist = sampleRate_ / 2.0;
  const double endFrequency = tone.endFrequency > 0.0 ? tone.endFrequency : tone.frequency;
  ENGINE_ASSERT(tone.length > 0.0, "ClipSynth::add: the tone needs a positive length");
  ENGINE_ASSERT(tone.start >= 0.0, "ClipSynth::add: the tone starts before the clip; start it at 0 or later");
  ENGINE_ASSERT(tone.start + tone.length <= lengthSeconds() + 0.5 / sampleRate_,
                "ClipSynth::add: the tone ends past the clip; shorten it or lengthen the clip (a cut tone clicks)");
  ENGINE_ASSERT(std::isfinite(tone.amplitude), "ClipSynth::add: the amplitude must be a finite number");
  ENGINE_ASSERT(
      tone.wave == Waveform::Noise || (tone.frequency > 0.0 && tone.frequency < nyquist && endFrequency < nyquist),
      "ClipSynth::add: the pitch must be positive and below half the sample rate");

  const size_t first = size_t(std::llround(tone.start * sampleRate_));
  // Start and length round separately and can overshoot together: in a 10-sample mix, a start of
  // 4.5 and a length of 5.5 samples round to 5 and 6, so the count is cut to 5.
  const size_t count = std::min(size_t(std::llround(tone.length * sampleRate_)), mix_.size() - first);
  // The glide multiplies the frequency by the same ratio every sample, so that it moves evenly in pitch.
  const double glideStep = count > 1 ? std::pow(endFrequency / tone.frequency, 1.0 / double(count - 1)) : 1.0;
  double frequency = tone.frequency;
  double phase = 0.0;
  uint32_t noise = tone.seed != 0 ? tone.seed : 1;  // xorshift never leaves zero
  for (size_t i = 0; i < count; ++i) {
    const double t = double(i) / sampleRate_;
    mix_[first + i] +=
        tone.amplitude * tone.envelope.gainAt(t, tone.length) * waveAt(tone.wave, phase, frequency, nyquist, noise);
    // Phase is accumulated rather than computed from t, so a gliding pitch bends the wave without
    // jumps.
    phase += frequency / sampleRate_;
    phase -= std::floor(phase);
    // A glide from 440 to 880 Hz over three samples uses 440, about 622 and 880.
    frequency *= glideStep;
  }
}

AudioClipRef ClipSynth::finish(std::string name, double peak) const {
  ENGINE_ASSERT(peak > 0.0 && peak <= 1.0, "ClipSynth::finish: the peak must be in (0, 1]");
  double loudest = 0.0;
  for (double s : mix_) loudest = std::max(loudest, std::fabs(s));
  ENGINE_ASSERT(loudest > 0.0, "ClipSynth::finish: the mix is silent; add tones with a non-zero amplitude");
  // A loudest sample of 1.8 with a peak of 0.9 gives a scale of 0.5; quiet mixes are raised the
  // same way.
  const double scale = peak / loudest;
  std::vector<float> samples(mix_.size());
  for (size_t i = 0; i < mix_.size(); ++i)
    samples[i] = std::clamp(float(mix_[i] * scale), -1.0f, 1.0f);  // the clamp only catches rounding at the peak
  return AudioClip::make(std::move(name), sampleRate_, std::move(samples));
}

}  // namespace engine
