// The headless output's bookkeeping. A game has a handful of voices at a time, so the playing list is a small
// vector searched linearly.
#include "engine/audio/recording_audio_output.h"

#include <algorithm>

#include "engine/core/assert.h"

namespace engine {

// Each start is kept as two separate copies: one in started_, a bounded history that drainStarted
// empties, and one in playing_, the live list that stop and setVolume edit by voice id. A later
// volume change or stop therefore leaves the history as it was at the start. The id check looks
// only at playing_, so it accepts an id again once that voice has stopped.
void RecordingAudioOutput::start(uint64_t voice, const AudioClip& clip, float volume, bool loop) {
  ENGINE_ASSERT(voice != 0 && !findVoice(voice),
                "RecordingAudioOutput::start: voice id is zero or already playing; "
                "every start must use a fresh id");
  RecordedVoice v{voice, clip.name(), volume, loop, clock_->time()};
  // Room is made before the push, so the 4097th undrained start evicts the first and raises
  // dropped_ to 1.
  if (started_.size() >= kKeepStarts) {
    started_.pop_front();
    ++dropped_;
  }
  started_.push_back(v);
  // The move must come after the copy above, or the history would get a moved-from clip name.
  playing_.push_back(std::move(v));
}

void RecordingAudioOutput::stop(uint64_t voice) {
  auto it =
      std::find_if(playing_.begin(), playing_.end(), [voice](const RecordedVoice& v) { return v.voice == voice; });
  ENGINE_ASSERT(it != playing_.end(),
                "RecordingAudioOutput::stop: no such voice is playing; each voice is stopped "
                "once, after its start");
  // Erasing keeps the remaining voices in start order, which findPlaying needs to return the
  // earliest.
  playing_.erase(it);
}

void RecordingAudioOutput::setVolume(uint64_t voice, float volume) {
  RecordedVoice* v = findVoice(voice);
  ENGINE_ASSERT(v, "RecordingAudioOutput::setVolume: no such voice is playing; change volumes of playing voices only");
  v->volume = volume;
}

void RecordingAudioOutput::setListener(float volume, bool paused) {
  listenerVolume_ = volume;
  listenerPaused_ = paused;
}

std::vector<RecordedVoice> RecordingAudioOutput::drainStarted() {
  std::vector<RecordedVoice> out(std::make_move_iterator(started_.begin()), std::make_move_iterator(started_.end()));
  // The elements are moved-from by now and must go; dropped_ is not reset and keeps counting
  // across drains.
  started_.clear();
  return out;
}

const RecordedVoice* RecordingAudioOutput::findPlaying(std::string_view clip) const {
  // The pointer returned goes into playing_, so a later start or stop can invalidate it.
  for (const RecordedVoice& v : playing_)
    if (v.clip == clip) return &v;
  return nullptr;
}

RecordedVoice* RecordingAudioOutput::findVoice(uint64_t voice) {
  for (RecordedVoice& v : playing_)
    if (v.voice == voice) return &v;
  return nullptr;
}

}  // namespace engine
