// AudioOutput: where the voices of the audio sources go. The one platform-facing seam of the audio module.
//
// The engine decides what plays and for how long, in game time; an output only makes it heard (the desktop
// mixer) or writes it down (RecordingAudioOutput, the headless reference). Keeping the decisions on this side
// means headless tests and the desktop game agree on what is playing at every frame.
//
// The runner provides its output with world.provide<AudioOutput>(...) (as AudioOutput, not as the derived
// type) before the first AudioSource attaches; without one the AudioSystem records into its own.
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioOutput {
 public:
  virtual ~AudioOutput();

  // A new voice plays `clip` from its start. Voice ids are never reused within a world, and a restart is a new
  // voice. The clip stays alive at least until stop(voice) or until the World is torn down; an output that
  // needs the samples longer (a device buffer) keeps its own copy.
  virtual void start(uint64_t voice, const AudioClip& clip, float volume, bool loop) = 0;
  // The voice ends, exactly once: stopped by the game, restarted, its source deactivated or destroyed, or its
  // clip played to its end in game time. A device that finished the voice on its own already treats this as
  // nothing to do.
  virtual void stop(uint64_t voice) = 0;
  // The source's volume (0..1) changed while the voice plays. The listener's volume applies on top of it.
  virtual void setVolume(uint64_t voice, float volume) = 0;
  // Overall volume (0..1) and pause of every voice. Also sent once when the AudioSystem is created, so that an
  // output starts from the listener's state.
  virtual void setListener(float volume, bool paused) = 0;
};

}  // namespace engine
