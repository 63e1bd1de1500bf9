// AudioSource: one playing voice on a scene object, as the mobile engines give it.
//
// Playback is measured in game time by the AudioSystem, not by the device: isPlaying() turns false once the
// clip's duration of unpaused game time has passed, on every platform alike. A source that stops being active
// (its object or itself deactivated) or whose object is destroyed stops its voice; activating it again does not
// resume it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioSource() = default;

  AudioClipRef clip() const { return clip_; }
  // Setting a different clip stops what plays; setting the same one again changes nothing.
  void setClip(AudioClipRef clip);

  float volume() const { return volume_; }
  // Clamped to 0..1 and applied to a playing voice at once. A NaN is refused with a message.
  void setVolume(float volume);

  bool loop() const { return loop_; }
  // Applies from the next play(): a voice keeps the looping it started with, because a device cannot change
  // that on a voice it is already playing, and the game-time model must agree with what is heard.
  void setLoop(bool loop) { loop_ = loop; }

  // (Re)starts the clip from its start, as a new voice. Ignored with a warning in the log when the source has
  // no clip or is not active (the mobile engines refuse to play a disabled source too).
  void play();
  void stop();
  // From play() until the clip's duration of game time has passed (never, when looping) or stop(). Paused
  // listener time does not count.
  bool isPlaying() const;
  // The output's id of the playing voice, 0 when none (for tests and the debug overlay).
  uint64_t voice() const { return voice_; }

 protected:
  void attached() override;
  void activeChanged(bool nowActive, bool objectChanged) override;
  void detaching() override;

 private:
  friend class AudioSystem;
  bool voiceEnded() const;

  // Set in attached(). The system outlives every component (World teardown frees components first), but a
  // source must not call it from its destructor: teardown runs no hooks, and the system may be half gone.
  AudioSystem* system_ = nullptr;
  AudioClipRef clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  // The current voice, kept by the AudioSystem.
  uint64_t voice_ = 0;
  bool voiceLoops_ = false;
  int64_t voiceStart_ = 0;  // on the system's playback clock, in clock ticks
  size_t slot_ = SIZE_MAX;  // index in the system's list of playing sources
};

}  // namespace engine
