// Audio sources, the listener and the recording output, with frames stepped by hand: starts and restarts,
// ends in game time, looping, pause, clip changes, deactivation and destruction, volumes, and what the
// recording output reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/probe.h"
#include "engine/audio/audio.h"

namespace engine {
namespace {

AudioClipRef silentClip(std::string name, size_t samples, int rate = 22050) {
  return AudioClip::make(std::move(name), rate, std::vector<float>(samples, 0.0f));
}

std::vector<std::string> clipNames(const std::vector<RecordedVoice>& voices) {
  std::vector<std::string> out;
  for (const auto& v : voices) out.push_back(v.clip);
  return out;
}

// One source on a live object with a one-second clip, recording into the system's own output.
class AudioSourceTest : public testing::Test {
 protected:
  World world;
  AudioClipRef beep = silentClip("beep", 22050);  // exactly one second
  SceneObject& speaker = world.createObject("Speaker");
  AudioSource& source = speaker.addComponent<AudioSource>();
  AudioSystem& audio = world.system<AudioSystem>();
  RecordingAudioOutput& rec = *audio.recording();

  void SetUp() override { source.setClip(beep); }
  bool heard() const { return rec.findPlaying("beep") != nullptr; }
};

TEST_F(AudioSourceTest, PlayRestartsFromTheStartAsANewVoice) {
  source.play();
  const uint64_t first = source.voice();
  world.stepFrames(30);
  source.play();
  EXPECT_NE(source.voice(), first);
  EXPECT_EQ(clipNames(rec.drainStarted()), (std::vector<std::string>{"beep", "beep"}));
  ASSERT_EQ(rec.playing().size(), 1u);  // the first voice was stopped by the restart
  EXPECT_EQ(rec.playing()[0].voice, source.voice());
  world.stepFrames(59);  // 89 frames after the first play: still playing, the restart counts from its own start
  EXPECT_TRUE(source.isPlaying());
  world.stepFrame();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(heard());
}

TEST_F(AudioSourceTest, StopEndsTheVoiceOnce) {
  source.play();
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.voice(), 0u);
  EXPECT_FALSE(heard());
  EXPECT_EQ(audio.playingCount(), 0u);
  source.stop();  // nothing playing: nothing to do (the strict output would stop the program otherwise)
  world.stepFrames(70);
  EXPECT_EQ(rec.drainStarted().size(), 1u);
}

// Each clip plays for its duration of game time, counted from the frame in which it started, whichever hook
// starts it.
TEST(AudioSourceEnd, EndsAfterTheClipsDurationOfGameTime) {
  struct Case {
    const char* what;
    size_t samples;
    int rate;
    bool fromOnFrame;   // started inside a behaviour's onFrame rather than between frames
    int framesPlaying;  // frames after which it is still playing; one more ends it
  };
  const Case cases[] = {
      {"one second", 22050, 22050, false, 59},           {"one second from onFrame", 22050, 22050, true, 59},
      {"exactly one frame", 735, 44100, false, 0},       {"2.7 frames", 1000, 22050, false, 2},
      {"2.7 frames from onFrame", 1000, 22050, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    testing_support::Journal journal;
    SceneObject& o = world.createObject("Speaker");
    auto& src = o.addComponent<AudioSource>();
    src.setClip(silentClip("tone", c.samples, c.rate));
    if (c.fromOnFrame) {
      auto& probe = o.addComponent<testing_support::Probe>(journal, "p");
      world.stepFrame();  // onFirstFrame; onFrame runs from the next frame on
      probe.onFrameDo = [&src](testing_support::Probe& self) {
        src.play();
        self.onFrameDo = nullptr;
      };
      world.stepFrame();  // started in this frame's onFrame: this frame counts for nothing
      ASSERT_TRUE(src.isPlaying());
    } else {
      src.play();
    }
    world.stepFrames(c.framesPlaying);
    EXPECT_TRUE(src.isPlaying());
    world.stepFrame();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(world.system<AudioSystem>().recording()->playing().empty());
    EXPECT_EQ(world.system<AudioSystem>().playingCount(), 0u);
  }
}

TEST_F(AudioSourceTest, LoopingVoiceNeverEndsAndKeepsTheLoopingItStartedWith) {
  source.setLoop(true);
  source.play();
  EXPECT_TRUE(rec.playing().at(0).loop);
  world.stepFrames(600);
  EXPECT_TRUE(source.isPlaying());
  source.setLoop(false);  // from the next play on
  world.stepFrames(600);
  EXPECT_TRUE(source.isPlaying());
  source.play();
  EXPECT_FALSE(rec.playing().at(0).loop);
  world.stepFrames(60);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PausedListenerFreezesPlaybackTimeAndTellsTheOutput) {
  source.play();
  world.stepFrames(30);
  audio.setPaused(true);
  EXPECT_TRUE(rec.listenerPaused());
  world.stepFrames(300);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(heard());
  EXPECT_DOUBLE_EQ(audio.playbackTime(), 0.5);
  audio.setPaused(false);
  EXPECT_FALSE(rec.listenerPaused());
  world.stepFrames(29);
  EXPECT_TRUE(source.isPlaying());
  world.stepFrame();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(heard());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsButSettingTheSameOneDoesNot) {
  source.play();
  source.setClip(beep);
  EXPECT_TRUE(source.isPlaying());
  source.setClip(silentClip("other", 100));
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(rec.playing().empty());
  source.play();
  EXPECT_EQ(clipNames(rec.drainStarted()), (std::vector<std::string>{"beep", "other"}));
}

// Every way a source stops being active stops its voice at once; becoming active again does not resume it.
TEST(AudioSourceActivity, DeactivationAndDestructionStopTheVoice) {
  struct Case {
    const char* what;
    void (*off)(SceneObject& parent, SceneObject& speaker, AudioSource& src);
    void (*on)(SceneObject& parent, SceneObject& speaker, AudioSource& src);
  };
  const Case cases[] = {
      {"object deactivated", [](SceneObject&, SceneObject& s, AudioSource&) { s.setActive(false); },
       [](SceneObject&, SceneObject& s, AudioSource&) { s.setActive(true); }},
      {"parent deactivated", [](SceneObject& p, SceneObject&, AudioSource&) { p.setActive(false); },
       [](SceneObject& p, SceneObject&, AudioSource&) { p.setActive(true); }},
      {"source disabled", [](SceneObject&, SceneObject&, AudioSource& a) { a.setEnabled(false); },
       [](SceneObject&, SceneObject&, AudioSource& a) { a.setEnabled(true); }},
      {"object destroyed", [](SceneObject&, SceneObject& s, AudioSource&) { s.destroy(); }, nullptr},
      {"parent destroyed", [](SceneObject& p, SceneObject&, AudioSource&) { p.destroy(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    SceneObject& parent = world.createObject("Sounds");
    SceneObject& speaker = parent.addChild("Speaker");
    auto& src = speaker.addComponent<AudioSource>();
    auto& other = world.createObject("Other").addComponent<AudioSource>();
    RecordingAudioOutput& rec = *world.system<AudioSystem>().recording();
    src.setClip(silentClip("mine", 22050));
    other.setClip(silentClip("theirs", 22050));
    src.setLoop(true);
    src.play();
    other.play();
    c.off(parent, speaker, src);
    world.stepFrame();  // destruction happens at the end of the frame
    EXPECT_EQ(clipNames(rec.playing()), (std::vector<std::string>{"theirs"}));
    EXPECT_EQ(world.system<AudioSystem>().playingCount(), 1u);
    if (c.on) {
      EXPECT_FALSE(src.isPlaying());
      c.on(parent, speaker, src);
      world.stepFrame();
      EXPECT_FALSE(src.isPlaying());
      EXPECT_EQ(rec.playing().size(), 1u);
    }
  }
}

TEST_F(AudioSourceTest, PlayIsRefusedWithAWarningWhenInactiveOrWithoutAClip) {
  speaker.setActive(false);
  source.play();
  source.setClip(nullptr);
  speaker.setActive(true);
  source.play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(rec.started().empty());
  std::vector<std::string> warnings;
  for (const LogLine& l : world.log().drain())
    if (l.level == LogLevel::Warning) warnings.push_back(l.text);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("'Speaker'"), std::string::npos);
  EXPECT_NE(warnings[0].find("inactive"), std::string::npos);
  EXPECT_NE(warnings[1].find("no clip"), std::string::npos);
}

TEST_F(AudioSourceTest, VolumesAreClampedAndReachAPlayingVoiceAtOnce) {
  source.setVolume(0.25f);
  source.play();
  EXPECT_EQ(rec.started().at(0).volume, 0.25f);
  const struct { float given, kept; } cases[] = {{0.6f, 0.6f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    source.setVolume(c.given);
    EXPECT_EQ(source.volume(), c.kept);
    EXPECT_EQ(rec.playing().at(0).volume, c.kept);
    audio.setListenerVolume(c.given);
    EXPECT_EQ(audio.listenerVolume(), c.kept);
    EXPECT_EQ(rec.listenerVolume(), c.kept);
  }
  EXPECT_EQ(rec.started().at(0).volume, 0.25f);  // the start keeps the volume it started with
  EXPECT_DEATH(source.setVolume(std::nanf("")), "volume is NaN");
  EXPECT_DEATH(audio.setListenerVolume(std::nanf("")), "volume is NaN");
}

TEST_F(AudioSourceTest, RecordingReportsStartsInOrderWithTimesAndDrains) {
  auto& second = world.createObject("Second").addComponent<AudioSource>();
  second.setClip(silentClip("chime", 2205));
  second.setVolume(0.5f);
  world.stepFrames(10);
  source.play();
  second.play();
  world.stepFrames(2);
  second.play();
  const std::vector<RecordedVoice> started = rec.drainStarted();
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(clipNames(started), (std::vector<std::string>{"beep", "chime", "chime"}));
  EXPECT_DOUBLE_EQ(started[0].startTime, 10.0 / 60);
  EXPECT_EQ(started[0].volume, 1.0f);
  EXPECT_EQ(started[1].volume, 0.5f);
  EXPECT_DOUBLE_EQ(started[2].startTime, 12.0 / 60);
  EXPECT_TRUE(rec.drainStarted().empty());
  source.play();
  EXPECT_EQ(clipNames(rec.drainStarted()), (std::vector<std::string>{"beep"}));
  EXPECT_EQ(clipNames(rec.playing()), (std::vector<std::string>{"chime", "beep"}));  // in start order
}

TEST(AudioOutputChoice, UsesTheProvidedOutputAndRefusesOneProvidedTooLate) {
  World world;
  RecordingAudioOutput mine(world.clock());
  world.provide<AudioOutput>(&mine);
  auto& src = world.createObject("Speaker").addComponent<AudioSource>();
  EXPECT_EQ(world.system<AudioSystem>().recording(), &mine);
  src.setClip(silentClip("beep", 100));
  src.play();
  EXPECT_EQ(mine.started().size(), 1u);

  EXPECT_DEATH(
      {
        World late;
        late.createObject("Speaker").addComponent<AudioSource>();
        RecordingAudioOutput other(late.clock());
        late.provide<AudioOutput>(&other);
        late.stepFrame();
      },
      "provide it before the first AudioSource attaches");
}

TEST(RecordingAudioOutputDeathTest, RefusesVoicesItDoesNotKnow) {
  FrameClock clock;
  EXPECT_DEATH(
      {
        RecordingAudioOutput rec(clock);
        rec.stop(5);
      },
      "no such voice is playing");
  EXPECT_DEATH(
      {
        RecordingAudioOutput rec(clock);
        const AudioClipRef c = silentClip("x", 10);
        rec.start(1, *c, 1.0f, false);
        rec.start(1, *c, 1.0f, false);
      },
      "fresh id");
}

TEST(AudioTeardown, WorldWithPlayingVoicesTearsDownCleanly) {
  // Components go before the system and no hooks run: nothing may reach a freed source or system (ASan).
  auto world = std::make_unique<World>();
  const AudioClipRef clip = silentClip("beep", 22050);
  for (int i = 0; i < 4; ++i) {
    auto& s = world->createObject("S" + std::to_string(i)).addComponent<AudioSource>();
    s.setClip(clip);
    s.setLoop(i % 2 == 0);
    s.play();
  }
  world->stepFrame();
  EXPECT_EQ(world->system<AudioSystem>().playingCount(), 4u);
  world.reset();
  EXPECT_EQ(clip.use_count(), 1);  // the sources let go of the clip
}

}  // namespace
}  // namespace engine
