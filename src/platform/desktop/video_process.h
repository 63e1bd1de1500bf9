// The brand video decoded by a helper process. FFmpeg and the libraries Debian's build of it pulls in (about a
// hundred: codecs, TLS, network and subtitle libraries the game never uses) would cost the game some 25 MB of
// mapped pages for as long as they were in its address space; loaded as a module and unloaded after the video, a
// few of them would still stay (OpenSSL, x265 and the like cannot be unloaded), and the video's moment would be the
// game's peak. So the decoder is a program of its own, checkpoint-video beside checkpoint-desktop (video/
// video_main.cpp): it decodes the file and writes the frames into a pipe (video/video_stream.h), and ends with the
// video. checkpoint-desktop links none of FFmpeg and maps none of it, ever.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/video_decoder.h"

namespace platform {

class VideoProcess final : public VideoDecoder {
 public:
  static constexpr const char* kHelperName = "checkpoint-video";

  // Where the helper is looked for, in order: beside the running program, then where the build put it (for the
  // tests, which run from a folder of their own).
  static std::vector<std::filesystem::path> searchPath();
  // Starts the helper on `file` and reads what it says of it: null with the reason (the file's, or that the helper
  // is missing or ended without a word) when it cannot be played. `helper` replaces the search when given.
  static std::unique_ptr<VideoProcess> open(const std::filesystem::path& file, std::string* why,
                                            const std::filesystem::path& helper = {});
  // Stops the helper if it is still running (a video cut short) and waits for it.
  ~VideoProcess() override;
  VideoProcess(const VideoProcess&) = delete;
  VideoProcess& operator=(const VideoProcess&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  double duration() const override { return duration_; }
  bool next(VideoFrame& frame, std::string* why) override;

  pid_t pid() const { return pid_; }

 private:
  VideoProcess() = default;
  bool read(void* data, size_t size);
  std::string readError();
  std::string ended();

  pid_t pid_ = -1;
  int pipe_ = -1;
  int width_ = 0, height_ = 0;
  double duration_ = 0;
  bool finished_ = false;
};

}  // namespace platform
