// Video decoding with FFmpeg's libraries (libavformat, libavcodec, libswscale): a file's first video stream,
// frame by frame, as RGBA pixels with their presentation time. No window needed, so tests decode the real brand
// videos headless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct VideoFrame {
  int width = 0, height = 0;
  double time = 0;                   // seconds from the start
  std::vector<std::uint8_t> pixels;  // RGBA, top row first
};

class VideoDecoder {
 public:
  // Opens the file and its first video stream's decoder; null with the reason when it cannot.
  static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& file, std::string* why);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int width() const;
  int height() const;
  // The container's duration in seconds (0 when unknown).
  double duration() const;

  // Decodes the next frame into `frame` (its buffer is reused). False at the end of the stream, or on a decoding
  // error, which is then in `why` (empty at a clean end).
  bool next(VideoFrame& frame, std::string* why);

 private:
  VideoDecoder();
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace platform
