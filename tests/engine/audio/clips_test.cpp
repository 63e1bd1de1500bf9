// Clips and their synthesis: the tone helper's pitch, envelope and refusals, and the game's five clips (names,
// lengths, loudness, determinism, loopable music, and that each sounds like what it is meant to be).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/clip_synth.h"
#include "engine/audio/game_clips.h"

namespace engine {
namespace {

// Sign changes between seconds `from` and `to`: twice the pitch per second for a sine or triangle tone.
int zeroCrossings(const AudioClip& clip, double from, double to) {
  const auto& s = clip.samples();
  const size_t a = size_t(from * clip.sampleRate()) + 1;
  const size_t b = std::min(s.size(), size_t(to * clip.sampleRate()));
  int n = 0;
  for (size_t i = a; i < b; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
  return n;
}

// Mean pitch in Hz between two times, for tones whose waveform crosses zero twice a period.
double pitch(const AudioClip& clip, double from, double to) { return zeroCrossings(clip, from, to) / (to - from) / 2; }

double rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float v : s) sum += double(v) * v;
  return std::sqrt(sum / double(s.size()));
}

// Share of the clip's RMS left after a two-pole low-pass at 150 Hz (lead voices above 300 Hz mostly vanish).
double lowShare(const AudioClip& clip) {
  const double k = 1.0 - std::exp(-2.0 * 3.14159265358979 * 150.0 / clip.sampleRate());
  std::vector<float> low(clip.sampleCount());
  double y = 0.0, z = 0.0;
  for (size_t i = 0; i < low.size(); ++i) {
    y += k * (clip.samples()[i] - y);
    z += k * (y - z);
    low[i] = float(z);
  }
  return rms(low) / rms(clip.samples());
}

double peak(const std::vector<float>& s) {
  double p = 0.0;
  for (float v : s) p = std::max(p, double(std::fabs(v)));
  return p;
}

TEST(AudioClipSynth, SineToneHasItsPitchStartsAndEndsSilentAndIsNormalisedToThePeak) {
  ClipSynth synth(22050, 1.0);
  Tone t{.start = 0.0, .length = 1.0, .frequency = 440.0, .amplitude = 0.3};
  synth.add(t);
  const AudioClipRef clip = synth.finish("a4", 0.9);
  EXPECT_EQ(clip->name(), "a4");
  EXPECT_EQ(clip->sampleCount(), 22050u);
  EXPECT_DOUBLE_EQ(clip->durationSeconds(), 1.0);
  EXPECT_NEAR(zeroCrossings(*clip, 0.0, 1.0), 880, 2);
  EXPECT_NEAR(peak(clip->samples()), 0.9, 1e-6);
  EXPECT_EQ(clip->samples().front(), 0.0f);
  EXPECT_LT(std::fabs(clip->samples().back()), 0.01f);
}

TEST(AudioClipSynth, GlideMovesThePitchAndEnvelopeIsSilentAtBothEnds) {
  ClipSynth synth(22050, 1.0);
  synth.add(Tone{.start = 0.0, .length = 1.0, .frequency = 1000.0, .endFrequency = 250.0, .wave = Waveform::Triangle});
  const AudioClipRef clip = synth.finish("glide");
  // Exponential glide: 1000 Hz at the start, 500 Hz at the middle, 250 Hz at the end.
  EXPECT_NEAR(pitch(*clip, 0.0, 0.1), 933, 40);  // the mean over the first tenth
  EXPECT_NEAR(pitch(*clip, 0.45, 0.55), 500, 25);

  const Envelope e{.attack = 0.01, .decay = 0.1, .sustain = 0.5, .release = 0.2};
  EXPECT_EQ(e.gainAt(0.0, 1.0), 0.0);
  EXPECT_NEAR(e.gainAt(0.01, 1.0), 1.0, 1e-9);
  EXPECT_NEAR(e.gainAt(0.7, 1.0), 0.5, 1e-3);   // settled on the sustain
  EXPECT_NEAR(e.gainAt(0.9, 1.0), 0.25, 1e-3);  // half-way through the release
  EXPECT_EQ(e.gainAt(1.0, 1.0), 0.0);
  EXPECT_LT(e.gainAt(0.05, 0.06), 0.2);  // a tone shorter than attack + release still fades out
}

TEST(AudioClipSynthDeathTest, RefusesTonesThatWouldClickOrAliasAndSilentMixes) {
  EXPECT_DEATH(
      {
        ClipSynth s(22050, 1.0);
        s.add(Tone{.start = 0.9, .length = 0.2});
      },
      "ends past the clip");
  EXPECT_DEATH(
      {
        ClipSynth s(22050, 1.0);
        s.add(Tone{.frequency = 12000.0});
      },
      "below half the sample rate");
  EXPECT_DEATH(
      {
        ClipSynth s(22050, 1.0);
        s.add(Tone{.amplitude = 0.0});
        (void)s.finish("silent");
      },
      "the mix is silent");
  EXPECT_DEATH((void)AudioClip::make("", 22050, {0.0f}), "give the clip a name");
  EXPECT_DEATH((void)AudioClip::make("x", 0, {0.0f}), "sample rate must be positive");
  EXPECT_DEATH((void)AudioClip::make("x", 22050, {0.5f, 1.5f}), "within -1..1");
}

class AudioGameClipsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { clips_ = new GameClips(GameClips::synthesise()); }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  static GameClips* clips_;
};
GameClips* AudioGameClipsTest::clips_ = nullptr;

TEST_F(AudioGameClipsTest, NamesLengthsAndLoudness) {
  struct Case {
    AudioClipRef clip;
    const char* name;
    double minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {clips_->click, "click", 0.01, 0.1},
      {clips_->levelComplete, "level_complete", 0.5, 3.0},
      {clips_->levelFailed, "level_failed", 0.5, 3.0},
      {clips_->menuMusic, "menu_music", 8.0, 16.0},
      {clips_->gameplayMusic, "gameplay_music", 8.0, 16.0},
      {clips_->stamp, "stamp", 0.1, 0.5},
      {clips_->pass, "pass", 0.1, 0.8},
      {clips_->arrest, "arrest", 0.1, 0.8},
      {clips_->unlock, "unlock", 0.1, 0.8},
      {clips_->locked, "locked", 0.1, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.clip);
    EXPECT_EQ(c.clip->name(), c.name);
    EXPECT_EQ(c.clip->sampleRate(), GameClips::kSampleRate);
    EXPECT_GE(c.clip->durationSeconds(), c.minSeconds);
    EXPECT_LE(c.clip->durationSeconds(), c.maxSeconds);
    EXPECT_GT(rms(c.clip->samples()), 0.05);  // clearly audible
    EXPECT_LE(peak(c.clip->samples()), 0.9);  // headroom: the mixer adds voices together
  }
}

TEST_F(AudioGameClipsTest, SynthesisIsDeterministic) {
  const GameClips again = GameClips::synthesise();
  const auto a = clips_->all();
  const auto b = again.all();
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i]->name());
    EXPECT_EQ(a[i]->samples(), b[i]->samples());
  }
}

// Deferred clips promise their length before any synthesis: the promise must hold when the samples come, and the
// samples must be those of the eager clips (prepare() makes the music on other threads).
TEST_F(AudioGameClipsTest, DeferredClipsKeepTheirLengthAndMakeTheSameSamplesWhenFirstAsked) {
  const GameClips lazy = GameClips::deferred();
  const auto eager = clips_->all();
  const auto deferred = lazy.all();
  for (size_t i = 0; i < deferred.size(); ++i) {
    SCOPED_TRACE(eager[i]->name());
    EXPECT_EQ(deferred[i]->name(), eager[i]->name());
    EXPECT_FALSE(deferred[i]->samplesMade());
    EXPECT_EQ(deferred[i]->sampleCount(), eager[i]->sampleCount()) << "known before synthesis";
  }
  EXPECT_EQ(lazy.click->samples(), clips_->click->samples()) << "made on the first ask";
  EXPECT_FALSE(lazy.menuMusic->samplesMade()) << "one clip's first ask makes only that clip";
  lazy.prepare();
  for (size_t i = 0; i < deferred.size(); ++i) {
    SCOPED_TRACE(eager[i]->name());
    EXPECT_TRUE(deferred[i]->samplesMade());
    EXPECT_EQ(deferred[i]->samples(), eager[i]->samples());
  }
}

TEST(AudioClipDeathTest, ADeferredClipWhoseMakerBreaksItsPromiseStops) {
  const AudioClipRef shorter = AudioClip::deferred("short", 22050, 4, [] { return std::vector<float>(3, 0.1f); });
  EXPECT_DEATH((void)shorter->samples(), "exactly the sample count");
  const AudioClipRef loud = AudioClip::deferred("loud", 22050, 2, [] { return std::vector<float>{0.5f, 2.0f}; });
  EXPECT_DEATH((void)loud->samples(), "within -1..1");
  EXPECT_DEATH((void)AudioClip::deferred("none", 22050, 0, [] { return std::vector<float>{}; }),
               "at least one sample");
}

TEST_F(AudioGameClipsTest, MusicLoopsWithoutAClickAndHasABassLine) {
  for (const AudioClipRef& m : {clips_->menuMusic, clips_->gameplayMusic}) {
    SCOPED_TRACE(m->name());
    // The seam of the loop: the last sample runs into the first, both near silence.
    EXPECT_LT(std::fabs(m->samples().front()), 0.01f);
    EXPECT_LT(std::fabs(m->samples().back()), 0.01f);
    EXPECT_LT(std::fabs(m->samples().back() - m->samples().front()), 0.01f);
    // A bass line: a large share of the energy lies below about 150 Hz, where the stings (no bass) have little.
    EXPECT_GT(lowShare(*m), 0.3);
  }
  EXPECT_LT(lowShare(*clips_->levelFailed), 0.2);
}

TEST_F(AudioGameClipsTest, ThePassGoesUpAndTheArrestGoesDown) {
  // What a player hears without looking: a pass climbs, an arrest sinks into a low buzz.
  const AudioClip& pass = *clips_->pass;
  EXPECT_GT(pitch(pass, 0.12, 0.3), 1.2 * pitch(pass, 0.0, 0.08));
  const AudioClip& arrest = *clips_->arrest;
  EXPECT_LT(pitch(arrest, 0.35, 0.45), pitch(arrest, 0.15, 0.25) / 1.2);  // after the clank
}

TEST_F(AudioGameClipsTest, CompletionRisesAndFailureFalls) {
  // The first note against the held last one: an octave up for completion, a few semitones down for failure.
  const AudioClip& up = *clips_->levelComplete;
  EXPECT_GT(pitch(up, 0.4, 0.8), 1.6 * pitch(up, 0.0, 0.1));
  const AudioClip& down = *clips_->levelFailed;
  EXPECT_LT(pitch(down, 1.0, 1.3), pitch(down, 0.0, 0.25) / 1.1);
}

}  // namespace
}  // namespace engine
