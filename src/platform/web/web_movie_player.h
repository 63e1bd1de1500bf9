// The browser's brand video: the same file, shown by an HTML <video> element over the whole page (black, aspect
// kept, no controls, muted so that the browser lets it start by itself, not skippable).
//
// A browser cannot block while a video plays, so play() starts it and returns, and the runner holds the game
// (no logic frames, no input) until playing() turns false, then goes on from that moment: the game lives
// through the video exactly as it does on the desktop, where play() returns at the end. The same rule skips a
// video that cannot be played: a browser that cannot decode H.264 says so at once (play() is false with the
// reason, and the game logs and skips it); one that fails part-way, or never starts, ends the video there, as
// the desktop treats a video that breaks off.
#pragma once

#include "platform/movie_player.h"

namespace platform {

class WebMoviePlayer final : public MoviePlayer {
 public:
  // `file` is in the module's file system (the page preloads assets/videos).
  bool play(const std::filesystem::path& file, std::string* why) override;
  // A video started by play() is still on the page.
  bool playing() const;
};

}  // namespace platform
