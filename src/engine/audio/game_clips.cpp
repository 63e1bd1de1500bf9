// The notes and sound design of the game's clips. Music is written as note lists in beats so that the tunes
// read as tunes; every note ends inside its phrase, so the phrases loop seamlessly.
#include "engine/audio/game_clips.h"

#include <cmath>
#include <future>
#include <initializer_list>

#include "engine/audio/clip_synth.h"

namespace engine {

namespace {

// Lengths, known before anything is synthesised: a deferred clip promises its sample count.
constexpr double kClickSeconds = 0.04;
constexpr double kLevelCompleteSeconds = 1.3;
constexpr double kLevelFailedSeconds = 1.6;
constexpr double kMenuBpm = 96.0;
constexpr double kMenuSeconds = 16 * 60.0 / kMenuBpm;  // four bars of 4/4
constexpr double kGameplayBpm = 120.0;
constexpr double kGameplaySeconds = 16 * 60.0 / kGameplayBpm;
constexpr double kStampSeconds = 0.25;
constexpr double kPassSeconds = 0.45;
constexpr double kArrestSeconds = 0.6;
constexpr double kUnlockSeconds = 0.6;
constexpr double kLockedSeconds = 0.3;

struct Note {
  double beat;   // where it starts, in beats from the phrase start
  double beats;  // how long it lasts, in beats
  int midi;      // pitch as a MIDI note number
};

// Adds each note as a copy of `voice` placed on the beat grid. `legato` below 1 leaves a small gap before the
// next note, which keeps repeated pitches distinct.
void addPart(ClipSynth& synth, double bpm, std::initializer_list<Note> notes, Tone voice, double legato = 0.92) {
  const double beat = 60.0 / bpm;
  for (const Note& n : notes) {
    voice.start = n.beat * beat;
    voice.length = n.beats * beat * legato;
    voice.frequency = noteFrequency(n.midi);
    synth.add(voice);
  }
}

AudioClipRef makeClick() {
  // A bright blip that drops an octave in 30 ms, with a breath of noise for the "tick" of a real button.
  ClipSynth synth(GameClips::kSampleRate, kClickSeconds);
  Tone blip{.start = 0.0, .length = 0.035, .frequency = 2000.0, .endFrequency = 1000.0, .amplitude = 1.0};
  blip.envelope = {.attack = 0.001, .decay = 0.008, .sustain = 0.0, .release = 0.01};
  synth.add(blip);
  Tone tick{.start = 0.0, .length = 0.012, .amplitude = 0.35, .wave = Waveform::Noise, .seed = 7};
  tick.envelope = {.attack = 0.0005, .decay = 0.003, .sustain = 0.0, .release = 0.004};
  synth.add(tick);
  return synth.finish("click", 0.8);
}

AudioClipRef makeLevelComplete() {
  // C5 E5 G5 C6, each a little longer than the last, the top note held and ringing out.
  ClipSynth synth(GameClips::kSampleRate, kLevelCompleteSeconds);
  const int notes[] = {72, 76, 79, 84};
  const double starts[] = {0.0, 0.11, 0.22, 0.33};
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    Tone t{.start = starts[i],
           .length = last ? 0.95 : 0.105,
           .frequency = noteFrequency(notes[i]),
           .amplitude = 0.8,
           .wave = Waveform::Triangle};
    t.envelope = {.attack = 0.004, .decay = last ? 0.35 : 0.05, .sustain = last ? 0.3 : 0.7, .release = 0.03};
    if (last) t.envelope.release = 0.4;
    synth.add(t);
  }
  // A soft octave above the top note gives it shine without blurring the climb.
  Tone shine{.start = 0.33, .length = 0.95, .frequency = noteFrequency(96), .amplitude = 0.12};
  shine.envelope = {.attack = 0.01, .decay = 0.2, .sustain = 0.2, .release = 0.4};
  synth.add(shine);
  return synth.finish("level_complete");
}

AudioClipRef makeLevelFailed() {
  // G4, F#4, F4, then E4 sagging a semitone: the descending "you lost" figure, in a hollow triangle tone.
  ClipSynth synth(GameClips::kSampleRate, kLevelFailedSeconds);
  const int notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) {
    Tone t{.start = 0.3 * i,
           .length = 0.27,
           .frequency = noteFrequency(notes[i]),
           .amplitude = 0.8,
           .wave = Waveform::Triangle};
    t.envelope = {.attack = 0.01, .decay = 0.2, .sustain = 0.7, .release = 0.05};
    synth.add(t);
  }
  Tone sag{.start = 0.9,
           .length = 0.7,
           .frequency = noteFrequency(64),
           .endFrequency = noteFrequency(63),
           .amplitude = 0.8,
           .wave = Waveform::Triangle};
  sag.envelope = {.attack = 0.01, .decay = 0.5, .sustain = 0.5, .release = 0.3};
  synth.add(sag);
  return synth.finish("level_failed");
}

AudioClipRef makeMenuMusic() {
  // Am | F | C | G at 96 bpm, four bars of four: 10 s exactly.
  constexpr double kBpm = kMenuBpm;
  ClipSynth synth(GameClips::kSampleRate, kMenuSeconds);
  Tone lead{.amplitude = 0.5, .wave = Waveform::Triangle};
  lead.envelope = {.attack = 0.02, .decay = 0.4, .sustain = 0.55, .release = 0.12};
  // One bar a line, so that the tune reads as written.
  // clang-format off
  addPart(synth, kBpm,
          {{0, 1, 69}, {1, 1, 72}, {2, 2, 76},                 // A C E-
           {4, 1, 77}, {5, 1, 76}, {6, 2, 72},                 // F E C-
           {8, 1, 67}, {9, 1, 72}, {10, 1, 76}, {11, 1, 74},   // G C E D
           {12, 1, 74}, {13, 1, 71}, {14, 2, 67}},             // D B G-
          lead);
  // clang-format on
  Tone bass{.amplitude = 0.55, .wave = Waveform::Sine};
  bass.envelope = {.attack = 0.01, .decay = 0.5, .sustain = 0.5, .release = 0.1};
  addPart(synth, kBpm,
          {{0, 2, 45}, {2, 2, 52}, {4, 2, 41}, {6, 2, 48}, {8, 2, 48}, {10, 2, 43}, {12, 2, 43}, {14, 2, 50}}, bass);
  // Quiet broken chords in eighths fill the space between melody notes.
  Tone pad{.amplitude = 0.12, .wave = Waveform::Sine};
  pad.envelope = {.attack = 0.01, .decay = 0.15, .sustain = 0.3, .release = 0.05};
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  for (int bar = 0; bar < 4; ++bar)
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int pitch = chords[bar][eighth % 4 == 3 ? 1 : eighth % 4];
      addPart(synth, kBpm, {{bar * 4 + eighth * 0.5, 0.5, pitch}}, pad, 0.9);
    }
  return synth.finish("menu_music", 0.7);
}

AudioClipRef makeGameplayMusic() {
  // Em | C | G | D at 120 bpm, four bars of four: 8 s exactly. Eighth-note lead and bass for drive.
  constexpr double kBpm = kGameplayBpm;
  ClipSynth synth(GameClips::kSampleRate, kGameplaySeconds);
  Tone lead{.amplitude = 0.3, .wave = Waveform::Square};
  lead.envelope = {.attack = 0.005, .decay = 0.12, .sustain = 0.5, .release = 0.03};
  // One bar a line, so that the tune reads as written.
  // clang-format off
  addPart(synth, kBpm,
          {{0, 1, 76}, {1, 1, 79}, {2, 0.5, 83}, {2.5, 0.5, 81}, {3, 1, 79},       // E G BA G
           {4, 1.5, 72}, {5.5, 0.5, 74}, {6, 1, 76}, {7, 1, 79},                  // C. D E G
           {8, 1, 79}, {9, 1, 74}, {10, 0.5, 71}, {10.5, 0.5, 74}, {11, 1, 79},   // G D BD G
           {12, 1, 78}, {13, 1, 74}, {14, 1, 81}, {15, 1, 78}},                   // F# D A F#
          lead, 0.85);
  // clang-format on
  Tone bass{.amplitude = 0.5, .wave = Waveform::Triangle};
  bass.envelope = {.attack = 0.004, .decay = 0.1, .sustain = 0.6, .release = 0.03};
  const int roots[4] = {40, 36, 43, 38};  // E2 C2 G2 D2
  for (int bar = 0; bar < 4; ++bar)
    for (int eighth = 0; eighth < 8; ++eighth)
      addPart(synth, kBpm, {{bar * 4 + eighth * 0.5, 0.5, roots[bar] + (eighth % 2 == 1 ? 12 : 0)}}, bass, 0.8);
  // Kick on every beat, a falling sine; hi-hat on the off-beats, short noise.
  for (int beat = 0; beat < 16; ++beat) {
    Tone kick{.start = beat * 0.5, .length = 0.12, .frequency = 130.0, .endFrequency = 45.0, .amplitude = 0.6};
    kick.envelope = {.attack = 0.001, .decay = 0.05, .sustain = 0.0, .release = 0.03};
    synth.add(kick);
    Tone hat{.start = beat * 0.5 + 0.25,
             .length = 0.03,
             .amplitude = 0.08,
             .wave = Waveform::Noise,
             .seed = uint32_t(1000 + beat)};
    hat.envelope = {.attack = 0.001, .decay = 0.01, .sustain = 0.0, .release = 0.01};
    synth.add(hat);
  }
  return synth.finish("gameplay_music", 0.7);
}

// The answers to the player's moves: short (well under a second, so that one never runs into the next move) and
// each with a shape of its own, so that a player who does not look still hears which it was.
AudioClipRef makeStamp() {
  ClipSynth synth(GameClips::kSampleRate, kStampSeconds);
  Tone thump{.start = 0.0, .length = 0.2, .frequency = 160.0, .endFrequency = 55.0, .amplitude = 1.0};
  thump.envelope = {.attack = 0.001, .decay = 0.09, .sustain = 0.0, .release = 0.08};
  synth.add(thump);
  Tone slap{.start = 0.0, .length = 0.05, .amplitude = 0.6, .wave = Waveform::Noise, .seed = 11};
  slap.envelope = {.attack = 0.0005, .decay = 0.02, .sustain = 0.0, .release = 0.02};
  synth.add(slap);
  return synth.finish("stamp", 0.8);
}

AudioClipRef makePass() {
  // G5 then C6, a clean triangle chime.
  ClipSynth synth(GameClips::kSampleRate, kPassSeconds);
  const int notes[] = {79, 84};
  for (int i = 0; i < 2; ++i) {
    Tone t{.start = 0.09 * i,
           .length = i ? 0.35 : 0.09,
           .frequency = noteFrequency(notes[i]),
           .amplitude = 0.7,
           .wave = Waveform::Triangle};
    t.envelope = {.attack = 0.003, .decay = 0.12, .sustain = 0.35, .release = 0.12};
    synth.add(t);
  }
  return synth.finish("pass", 0.75);
}

AudioClipRef makeArrest() {
  ClipSynth synth(GameClips::kSampleRate, kArrestSeconds);
  Tone clank{.start = 0.0, .length = 0.12, .amplitude = 0.8, .wave = Waveform::Noise, .seed = 23};
  clank.envelope = {.attack = 0.0005, .decay = 0.05, .sustain = 0.0, .release = 0.05};
  synth.add(clank);
  Tone bar{.start = 0.0, .length = 0.5, .frequency = 220.0, .endFrequency = 110.0, .amplitude = 0.6,
           .wave = Waveform::Square};
  bar.envelope = {.attack = 0.002, .decay = 0.25, .sustain = 0.2, .release = 0.15};
  synth.add(bar);
  return synth.finish("arrest", 0.75);
}

AudioClipRef makeUnlock() {
  // C6 E6 G6 C7, fast and light.
  ClipSynth synth(GameClips::kSampleRate, kUnlockSeconds);
  const int notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) {
    Tone t{.start = 0.06 * i, .length = i == 3 ? 0.36 : 0.07, .frequency = noteFrequency(notes[i]), .amplitude = 0.6};
    t.envelope = {.attack = 0.002, .decay = 0.05, .sustain = 0.5, .release = 0.1};
    synth.add(t);
  }
  return synth.finish("unlock", 0.7);
}

AudioClipRef makeLocked() {
  ClipSynth synth(GameClips::kSampleRate, kLockedSeconds);
  for (int i = 0; i < 2; ++i) {
    Tone knock{.start = 0.12 * i, .length = 0.1, .frequency = 120.0, .endFrequency = 80.0, .amplitude = 0.9,
               .wave = Waveform::Triangle};
    knock.envelope = {.attack = 0.001, .decay = 0.05, .sustain = 0.0, .release = 0.04};
    synth.add(knock);
  }
  return synth.finish("locked", 0.8);
}

AudioClipRef deferredClip(const char* name, double seconds, AudioClipRef (*make)()) {
  const auto count = size_t(std::llround(seconds * GameClips::kSampleRate));
  return AudioClip::deferred(name, GameClips::kSampleRate, count, [make] { return make()->samples(); });
}

}  // namespace

GameClips GameClips::deferred() {
  return {deferredClip("click", kClickSeconds, makeClick),
          deferredClip("level_complete", kLevelCompleteSeconds, makeLevelComplete),
          deferredClip("level_failed", kLevelFailedSeconds, makeLevelFailed),
          deferredClip("menu_music", kMenuSeconds, makeMenuMusic),
          deferredClip("gameplay_music", kGameplaySeconds, makeGameplayMusic),
          deferredClip("stamp", kStampSeconds, makeStamp),
          deferredClip("pass", kPassSeconds, makePass),
          deferredClip("arrest", kArrestSeconds, makeArrest),
          deferredClip("unlock", kUnlockSeconds, makeUnlock),
          deferredClip("locked", kLockedSeconds, makeLocked)};
}

void GameClips::prepare() const {
  // The two music phrases are most of the work and each is independent of everything else: they are made on
  // worker threads while this thread makes the effects. Each clip is still computed alone, so the samples are the
  // same on every run. Where there are no threads (the browser build has none), they are made here too, after the
  // effects.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  constexpr auto kPolicy = std::launch::deferred;
#else
  constexpr auto kPolicy = std::launch::async;
#endif
  auto make = [](const AudioClipRef& clip) { clip->samples(); };
  auto menu = std::async(kPolicy, make, menuMusic);
  auto gameplay = std::async(kPolicy, make, gameplayMusic);
  for (const AudioClipRef& clip : {click, levelComplete, levelFailed, stamp, pass, arrest, unlock, locked}) make(clip);
  menu.get();
  gameplay.get();
}

GameClips GameClips::synthesise() {
  GameClips clips = deferred();
  clips.prepare();
  return clips;
}

}  // namespace engine
