// The desktop's brand video: decoded with FFmpeg by the video helper process (video_process.h), and shown full
// screen over black, aspect kept, in real time by the frames' own timestamps. There are no controls and input does not skip it; closing
// the window ends it and asks the game to quit once playback returns.
#pragma once

#include "platform/gles/painter.h"
#include "platform/desktop/window.h"
#include "platform/movie_player.h"

namespace platform {

class DesktopMoviePlayer final : public MoviePlayer {
 public:
  DesktopMoviePlayer(DesktopWindow& window, Painter2D& painter) : window_(window), painter_(painter) {}

  bool play(const std::filesystem::path& file, std::string* why) override;

  // The window was closed during a movie.
  bool quitRequested() const { return quitRequested_; }
  // Frames shown by the last play (for tests).
  int framesShown() const { return framesShown_; }

 private:
  DesktopWindow& window_;
  Painter2D& painter_;
  bool quitRequested_ = false;
  int framesShown_ = 0;
};

}  // namespace platform
