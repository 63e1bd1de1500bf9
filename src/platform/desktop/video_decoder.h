// Decoding a video file frame by frame into RGBA pixels with their presentation times: what the brand video's
// player needs of a decoder. The game's is a helper process (video_process.h) that runs FFmpeg's decoder
// (video/ffmpeg_decoder.h), so that FFmpeg is never in the game's own address space.
#pragma once

#include <cstdint>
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
  virtual ~VideoDecoder() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;
  // The container's duration in seconds (0 when unknown).
  virtual double duration() const = 0;

  // Decodes the next frame into `frame` (its buffer is reused). False at the end of the stream, or on a decoding
  // error, which is then in `why` (empty at a clean end).
  virtual bool next(VideoFrame& frame, std::string* why) = 0;
};

}  // namespace platform
