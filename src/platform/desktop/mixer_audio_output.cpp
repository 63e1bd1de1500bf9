// SDL2_mixer behind engine::AudioOutput.
#include "platform/desktop/mixer_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace platform {

// Plays the engine's voices on mixer channels, where channel c and slots_[c] always describe the
// same sound. Nothing is heard until openDevice succeeds; before that start returns at once and
// setListener only stores its values. A started clip is converted once to the device's format and
// kept by clip address, then given a free channel. stop and setVolume find that channel again by
// searching the slots for the voice number. Loudness combines the voice's own volume with the
// listener's, so a change of either recomputes the channel.
struct MixerAudioOutput::Chunk {
  // Identifies the clip the samples came from: clips are immutable, but a freed clip's address can be reused.
  std::string name;
  size_t sampleCount = 0;
  int sampleRate = 0;
  std::vector<Uint8> bytes;
  Mix_Chunk chunk{};
};

MixerAudioOutput::MixerAudioOutput() = default;

void MixerAudioOutput::warn(const std::string& text) {
  if (log_) log_->warning(text);
}

bool MixerAudioOutput::openDevice(engine::Log& log) {
  log_ = &log;
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    warn(std::string("Sound is off: no audio device (") + SDL_GetError() + ")");
    return false;
  }
  ownsAudio_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    warn(std::string("Sound is off: the audio device cannot be opened (") + Mix_GetError() + ")");
    return false;
  }
  open_ = true;
  // chunkFor converts to the values read back here, since the device may not run at the rate or
  // channel count asked for.
  Mix_QuerySpec(&rate_, &format_, &channels_);
  Mix_AllocateChannels(kChannels);
  slots_.assign(kChannels, {});
  const char* driver = SDL_GetCurrentAudioDriver();
  device_ = std::string(driver ? driver : "?") + ", " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) +
            " channels";
  setListener(listenerVolume_, paused_);
  return true;
}

// The chunks are members, destroyed after this body, so the mixer has stopped reading their bytes
// by then.
MixerAudioOutput::~MixerAudioOutput() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns null after a warning when conversion fails; nothing is cached then, so the next start of
// the clip tries again.
const MixerAudioOutput::Chunk* MixerAudioOutput::chunkFor(const engine::AudioClip& clip) {
  auto& slot = chunks_[&clip];
  if (slot && slot->name == clip.name() && slot->sampleCount == clip.sampleCount() &&
      slot->sampleRate == clip.sampleRate())
    return slot.get();
  // The clip's mono floats, converted to the device's format.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate(), format_, Uint8(channels_), rate_) < 0) {
    warn("Sound \"" + clip.name() + "\" cannot be converted for the device: " + SDL_GetError());
    return nullptr;
  }
  auto chunk = std::make_unique<Chunk>();
  chunk->name = clip.name();
  chunk->sampleCount = clip.sampleCount();
  chunk->sampleRate = clip.sampleRate();
  // For example, 1000 mono floats are 4000 bytes, and at an unchanged rate become 1000 * 2 * 2 =
  // 4000 bytes of 16-bit stereo.
  const size_t inBytes = clip.sampleCount() * sizeof(float);
  chunk->bytes.resize(inBytes * size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(chunk->bytes.data(), clip.samples().data(), inBytes);
  cvt.buf = chunk->bytes.data();
  cvt.len = int(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    warn("Sound \"" + clip.name() + "\" cannot be converted for the device: " + SDL_GetError());
    return nullptr;
  }
  // The converter needs len_mult times the input's room to work in; the samples it leaves take len_cvt bytes, and
  // only those are kept (for the game's clips a third of the room it asked for).
  chunk->bytes.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
  chunk->bytes.shrink_to_fit();
  chunk->chunk.allocated = 0;
  // Taken only after shrink_to_fit, which may move the buffer.
  chunk->chunk.abuf = chunk->bytes.data();
  chunk->chunk.alen = Uint32(chunk->bytes.size());
  chunk->chunk.volume = MIX_MAX_VOLUME;
  if (slot) {
    // A new clip at a freed clip's address: the old samples go, after every channel still playing them stops.
    for (int c = 0; c < int(slots_.size()); ++c)
      if (slots_[size_t(c)].chunk == slot.get()) {
        Mix_HaltChannel(c);
        slots_[size_t(c)] = {};
      }
  }
  slot = std::move(chunk);
  return slot.get();
}

// The product is clamped, not its factors: volume 2 under a listener at 0.25 gives 0.5, which is
// 64 of 128.
void MixerAudioOutput::applyVolume(int channel) {
  const float v = std::clamp(slots_[size_t(channel)].volume * listenerVolume_, 0.0f, 1.0f);
  Mix_Volume(channel, int(std::lround(v * MIX_MAX_VOLUME)));
}

// Voice 0 marks a free slot, so a real voice needs another number.
void MixerAudioOutput::start(uint64_t voice, const engine::AudioClip& clip, float volume, bool loop) {
  if (!open_) return;
  const Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  // A free channel: one no voice holds, or whose voice the device finished on its own.
  int channel = -1;
  // Mix_Playing also counts paused channels, so a paused sound does not lose its channel here.
  for (int c = 0; c < kChannels; ++c)
    if (slots_[size_t(c)].voice == 0 || !Mix_Playing(c)) {
      channel = c;
      break;
    }
  if (channel < 0) {
    if (!warnedFull_) warn("Sound \"" + clip.name() + "\" not heard: every mixer channel is busy");
    warnedFull_ = true;
    return;
  }
  // The slot is filled first because applyVolume reads the volume from it, and the level is set
  // before the first sample plays.
  slots_[size_t(channel)] = {voice, volume, chunk};
  applyVolume(channel);
  if (Mix_PlayChannel(channel, const_cast<Mix_Chunk*>(&chunk->chunk), loop ? -1 : 0) < 0) {
    slots_[size_t(channel)] = {};
    warn("Sound \"" + clip.name() + "\" cannot be played: " + Mix_GetError());
    return;
  }
  // setListener pauses channels only when the state changes, so a sound started during a pause
  // must be paused here.
  if (paused_) Mix_Pause(channel);
}

void MixerAudioOutput::stop(uint64_t voice) {
  for (int c = 0; c < int(slots_.size()); ++c)
    if (slots_[size_t(c)].voice == voice) {
      Mix_HaltChannel(c);
      slots_[size_t(c)] = {};
    }
}

void MixerAudioOutput::setVolume(uint64_t voice, float volume) {
  for (int c = 0; c < int(slots_.size()); ++c)
    if (slots_[size_t(c)].voice == voice) {
      // Kept unscaled, so that later listener changes start from the voice's own volume.
      slots_[size_t(c)].volume = volume;
      applyVolume(c);
    }
}

void MixerAudioOutput::setListener(float volume, bool paused) {
  listenerVolume_ = volume;
  if (!open_) {
    paused_ = paused;
    return;
  }
  for (int c = 0; c < int(slots_.size()); ++c) applyVolume(c);
  if (paused != paused_) {
    if (paused)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }
  paused_ = paused;
}

size_t MixerAudioOutput::bytesHeld() const {
  size_t total = 0;
  for (const auto& [clip, chunk] : chunks_)
    if (chunk) total += chunk->bytes.capacity();
  return total;
}

// A finished voice keeps its slot until the channel is reused, hence the check with the mixer;
// paused voices count.
int MixerAudioOutput::soundingVoices() const {
  int n = 0;
  for (int c = 0; c < int(slots_.size()); ++c)
    if (slots_[size_t(c)].voice != 0 && Mix_Playing(c)) ++n;
  return n;
}

}  // namespace platform
