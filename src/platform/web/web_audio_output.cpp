// emscripten's OpenAL behind engine::AudioOutput.
#include "platform/web/web_audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace platform {

namespace {

// The first touch (its end: iOS lets audio start only from a touch that ends), click or key resumes every
// OpenAL context; hiding the page suspends them, showing it resumes them once the player has touched it.
EM_JS(void, checkpoint_audio_unlock_on_gesture, (), {
  var touched = false;
  function each(f) {
    // The table is read again at each event instead of being captured once, so contexts made after
    // the listeners were added are covered as well.
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx) f(c.audioCtx);
    }
  }
  function resume() {
    // Set by the first gesture and never cleared. The listeners stay in place too, so any later
    // gesture also resumes a context that has stopped running since.
    touched = true;
    each(function (ctx) { if (ctx.state !== "running") ctx.resume(); });
  }
  ["touchend", "pointerup", "mousedown", "keydown"].forEach(function (name) {
    document.addEventListener(name, resume, {capture: true, passive: true});
  });
  document.addEventListener("visibilitychange", function () {
    if (document.hidden) each(function (ctx) { ctx.suspend(); });
    else if (touched) resume();
  });
});

}  // namespace

WebAudioOutput::WebAudioOutput() = default;

// log_ is null until openDevice() has been called, and a warning before that is dropped.
void WebAudioOutput::warn(const std::string& text) {
  if (log_) log_->warning(text);
}

// Until this succeeds open_ stays false: start() does nothing and setListener() only remembers its
// values. A second call once open replaces the log and keeps the device.
bool WebAudioOutput::openDevice(engine::Log& log) {
  log_ = &log;
  if (open_) return true;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    warn("Sound is off: this browser offers no Web Audio");
    return false;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // A context that was made but could not be made current must be destroyed before its device is
  // closed.
  if (!context || !alcMakeContextCurrent(context)) {
    warn("Sound is off: the audio context cannot be made");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  device_handle_ = device;
  context_ = context;
  open_ = true;
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  device_ = "Web Audio (OpenAL), " + std::to_string(rate) + " Hz";
  checkpoint_audio_unlock_on_gesture();
  // Applies a volume that was set before the device opened. It has to follow open_ = true, since
  // setListener() otherwise returns before reaching OpenAL.
  setListener(listenerVolume_, paused_);
  return true;
}

// The order matters: OpenAL refuses to delete a buffer that a source still uses, so sources go
// before buffers, and the context is released before it is destroyed and its device closed.
WebAudioOutput::~WebAudioOutput() {
  if (!open_) return;
  for (const Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_handle_));
}

// Returns the cached OpenAL buffer of the clip, or converts and uploads its samples first; 0 means
// the upload failed. The cache is keyed by the clip's address, so name, sample count and rate are
// compared to notice another clip living there.
unsigned WebAudioOutput::bufferFor(const engine::AudioClip& clip) {
  auto found = buffers_.find(&clip);
  if (found != buffers_.end()) {
    const Buffer& b = found->second;
    if (b.name == clip.name() && b.sampleCount == clip.sampleCount() && b.sampleRate == clip.sampleRate()) return b.id;
    // A new clip at a freed clip's address: the sources still playing the old samples stop, then they go.
    for (auto v = voices_.begin(); v != voices_.end();) {
      ALint buffer = 0;
      alGetSourcei(v->source, AL_BUFFER, &buffer);
      if (ALuint(buffer) == b.id) {
        alSourceStop(v->source);
        alDeleteSources(1, &v->source);
        v = voices_.erase(v);
      } else {
        ++v;
      }
    }
    // b refers into this map entry, so the entry is erased only after the last use of its id.
    alDeleteBuffers(1, &found->second.id);
    buffers_.erase(found);
  }
  std::vector<int16_t> pcm(clip.sampleCount());
  const auto& samples = clip.samples();
  // Clamping before scaling keeps the result within 16 bits: 2.0 becomes 32767, -1.0 becomes
  // -32767, and 0.5 gives 16383.5, which lround takes to 16384.
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  ALuint id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), clip.sampleRate());
  // A failed upload is not cached, so the next start of this clip tries again.
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    warn("Sound \"" + clip.name() + "\" cannot be given to the browser's audio");
    return 0;
  }
  buffers_[&clip] = {clip.name(), clip.sampleCount(), clip.sampleRate(), id};
  return id;
}

// Only AL_STOPPED counts as finished. Sources paused by setListener(), or still in AL_INITIAL
// because they were started during a pause, must survive until the pause ends.
void WebAudioOutput::reapFinished() {
  for (auto v = voices_.begin(); v != voices_.end();) {
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      alDeleteSources(1, &v->source);
      v = voices_.erase(v);
    } else {
      ++v;
    }
  }
}

void WebAudioOutput::start(uint64_t voice, const engine::AudioClip& clip, float volume, bool loop) {
  if (!open_) return;
  const unsigned buffer = bufferFor(clip);
  if (buffer == 0) return;
  reapFinished();
  // Finished voices were reaped just above, so they take no place here. With 32 still held, the
  // next one is dropped; warnedFull_ is never reset, which limits the warning to one per output.
  if (int(voices_.size()) >= kMaxSources) {
    if (!warnedFull_) warn("Sound \"" + clip.name() + "\" not heard: every audio source is busy");
    warnedFull_ = true;
    return;
  }
  ALuint source = 0;
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, ALint(buffer));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  // The clips are the game's own mono sounds, heard as they are: no distance or direction.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  voices_.push_back({voice, source, volume, loop});
  // During a pause the source is left in AL_INITIAL, and setListener() plays it when the pause
  // ends.
  if (!paused_) alSourcePlay(source);
}

// An unknown voice, such as one already reaped, is simply not found. The walk does not end at the
// first match, so every source under this number goes.
void WebAudioOutput::stop(uint64_t voice) {
  for (auto v = voices_.begin(); v != voices_.end();) {
    if (v->voice == voice) {
      alSourceStop(v->source);
      alDeleteSources(1, &v->source);
      v = voices_.erase(v);
    } else {
      ++v;
    }
  }
}

void WebAudioOutput::setVolume(uint64_t voice, float volume) {
  for (Voice& v : voices_)
    if (v.voice == voice) {
      v.volume = volume;
      alSourcef(v.source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    }
}

void WebAudioOutput::setListener(float volume, bool paused) {
  listenerVolume_ = volume;
  if (!open_) {
    paused_ = paused;
    return;
  }
  alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  if (paused != paused_) {
    for (const Voice& v : voices_) {
      if (paused) {
        alSourcePause(v.source);
      } else {
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // A source that has reached AL_STOPPED is left alone, because playing it again would
        // restart the sound from its beginning.
        if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(v.source);
      }
    }
  }
  // Stored last, since the comparison above needs the previous state to act only on a change.
  paused_ = paused;
}

}  // namespace platform
