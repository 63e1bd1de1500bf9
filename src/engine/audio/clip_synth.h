// A small additive synthesiser for the game's clips: tones with a waveform, a pitch glide and an envelope, mixed
// into a buffer and normalised into an AudioClip.
//
// Everything here is plain arithmetic on doubles with a seeded noise generator, so the same calls give the same
// samples on every run. Every tone fades in from silence and out to silence inside its own length, which is what
// lets a music phrase loop without a click: a tone may not run past the clip's end (that is refused), so the last
// sample of a phrase is as quiet as its first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class Waveform {
  Sine,
  Triangle,
  Square,  // odd harmonics up to 9, so that high notes do not alias into a whistle at low sample rates
  Saw,     // harmonics up to 8, for the same reason
  Noise,   // white noise from a seeded generator; the tone's frequency is ignored
};

// Gain over a tone's life: a linear attack from silence, an exponential fall from full level towards `sustain`,
// and a linear release to silence that ends exactly at the tone's end. The three multiply, so a tone shorter
// than attack + release still starts and ends silent.
struct Envelope {
  double attack = 0.005;  // seconds from silence to full level
  double decay = 0.15;    // time constant (seconds) of the fall from full level towards sustain
  double sustain = 0.6;   // level the decay settles at, 0..1
  double release = 0.04;  // seconds of fade at the end of the tone

  double gainAt(double t, double length) const;
};

struct Tone {
  double start = 0.0;         // seconds into the clip
  double length = 0.25;       // seconds, release included
  double frequency = 440.0;   // Hz at the tone's start
  double endFrequency = 0.0;  // Hz at its end, reached by an exponential glide; 0 holds `frequency`
  double amplitude = 0.5;     // relative: the finished clip is normalised
  Waveform wave = Waveform::Sine;
  Envelope envelope{};
  uint32_t seed = 1;  // noise only: the same seed gives the same noise
};

// Equal-tempered pitch of a MIDI note number (69 is A4, 440 Hz; 60 is middle C).
double noteFrequency(int midiNote);

class ClipSynth {
 public:
  ClipSynth(int sampleRate, double lengthSeconds);

  int sampleRate() const { return sampleRate_; }
  double lengthSeconds() const { return double(mix_.size()) / sampleRate_; }

  // Mixes the tone in. Refused (with a message) when it starts before 0, ends past the clip, has no length, or
  // its pitch is not below half the sample rate.
  void add(const Tone& tone);

  // Scales the mix so that its loudest sample is `peak` (0..1] and makes the clip. A silent mix is refused: it
  // is always a mistake in the tones, never a sound anyone wanted.
  AudioClipRef finish(std::string name, double peak = 0.9) const;

 private:
  int sampleRate_;
  std::vector<double> mix_;
};

}  // namespace engine
