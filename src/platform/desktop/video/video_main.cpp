// checkpoint-video FILE: the brand video's decoder as a program of its own. It decodes FILE with FFmpeg and writes
// its frames to standard output (video_stream.h), for the game to show (video_process.h). FFmpeg and the hundred
// libraries Debian's build of it pulls in are mapped by this process only, which ends with the video: none of
// their pages are ever the game's.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/desktop/video/ffmpeg_decoder.h"
#include "platform/desktop/video/video_stream.h"

namespace {

// Writes all of it; false once the reader has gone (the game stopped the video).
bool put(const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, size);
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

template <typename T>
bool put(const T& value) {
  return put(&value, sizeof value);
}

int fail(const std::string& why) {
  const auto length = std::uint32_t(why.size());
  put(platform::video_stream::kError);
  put(length);
  put(why.data(), why.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace vs = platform::video_stream;
  if (argc != 2) return fail("usage: checkpoint-video FILE");
  std::string why;
  auto decoder = platform::openFfmpegDecoder(argv[1], &why);
  if (!decoder) return fail(why);
  if (decoder->width() > vs::kMaxSide || decoder->height() > vs::kMaxSide) return fail("the picture is too large");
  const std::int32_t width = decoder->width(), height = decoder->height();
  const double duration = decoder->duration();
  if (!put(vs::kHeader) || !put(width) || !put(height) || !put(duration)) return 0;
  platform::VideoFrame frame;
  while (decoder->next(frame, &why)) {
    const std::int32_t w = frame.width, h = frame.height;
    if (w > vs::kMaxSide || h > vs::kMaxSide) return fail("a frame is too large");
    if (!put(vs::kFrame) || !put(w) || !put(h) || !put(frame.time) || !put(frame.pixels.data(), frame.pixels.size()))
      return 0;  // the game has stopped reading: the video was cut short
  }
  if (!why.empty()) return fail(why);
  put(vs::kDone);
  return 0;
}
