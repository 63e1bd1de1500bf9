// FFmpeg's demuxer, decoder and converter to RGBA behind VideoDecoder, in the video helper (checkpoint-video), the
// only program that links FFmpeg.
#include <memory>
#include <type_traits>

#include "platform/desktop/video/ffmpeg_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// Opens a video with FFmpeg and hands out its frames one at a time as tightly packed RGBA.
// openFfmpegDecoder() builds the decoder step by step, and a failure at any step drops it, so the
// destructor has to cope with a half-filled object. Each next() pulls from the codec, feeds it
// packets until a frame comes out, then converts that frame and counts its time from the first
// one. The packet, frame and scaler are reused between calls.
std::string errorText(int code) {
  char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buffer, sizeof buffer);
  return buffer;
}

class FfmpegDecoder final : public VideoDecoder {
 public:
  ~FfmpegDecoder() override;
  int width() const override { return codec->width; }
  int height() const override { return codec->height; }
  // The container counts in AV_TIME_BASE units, a million to the second, so 2500000 gives 2.5. An
  // unknown duration is negative there and comes out as 0.
  double duration() const override {
    return format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0.0;
  }
  bool next(VideoFrame& out, std::string* why) override;

  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  // Seconds per timestamp tick of the chosen stream.
  double timeBase = 0;
  // Set once no more packets can be read; from then on next() only collects the frames the codec
  // still holds.
  bool draining = false;
  // Timestamp of the first frame that had one, subtracted from the later ones so that playback
  // starts at 0.
  int64_t firstPts = AV_NOPTS_VALUE;
};

// FFmpeg's free functions accept null, so this also cleans up after an open that stopped halfway.
FfmpegDecoder::~FfmpegDecoder() {
  sws_freeContext(scale);
  av_frame_free(&frame);
  av_packet_free(&packet);
  // Joins the decoding threads, so nothing of the module runs once the decoder is gone.
  avcodec_free_context(&codec);
  avformat_close_input(&format);
}

}  // namespace

std::unique_ptr<VideoDecoder> openFfmpegDecoder(const std::string& file, std::string* why) {
  auto fail = [why](std::string reason) -> std::unique_ptr<VideoDecoder> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  av_log_set_level(AV_LOG_ERROR);
  auto d = std::make_unique<FfmpegDecoder>();
  FfmpegDecoder& s = *d;
  if (int e = avformat_open_input(&s.format, file.c_str(), nullptr, nullptr); e < 0) return fail(errorText(e));
  if (int e = avformat_find_stream_info(s.format, nullptr); e < 0) return fail(errorText(e));
  const AVCodec* codec = nullptr;
  // FFmpeg picks the stream and returns a decoder for it in `codec`, which stays null if this
  // build has none.
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (s.stream < 0 || !codec) return fail("no video stream that this build can decode");
  AVStream* stream = s.format->streams[s.stream];
  s.codec = avcodec_alloc_context3(codec);
  if (!s.codec) return fail("out of memory");
  // The stream's parameters (picture size, codec setup data) must be in the context before
  // avcodec_open2().
  if (int e = avcodec_parameters_to_context(s.codec, stream->codecpar); e < 0) return fail(errorText(e));
  // A brand video is small: two decoding threads keep far ahead of its frame rate, where one per core (FFmpeg's
  // default) would cost a frame pool and a context per thread for nothing.
  s.codec->thread_count = 2;
  if (int e = avcodec_open2(s.codec, codec, nullptr); e < 0) return fail(errorText(e));
  if (s.codec->width <= 0 || s.codec->height <= 0) return fail("the video has no picture size");
  s.timeBase = av_q2d(stream->time_base);
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!s.packet || !s.frame) return fail("out of memory");
  return d;
}

bool FfmpegDecoder::next(VideoFrame& out, std::string* why) {
  FfmpegDecoder& s = *this;
  if (why) why->clear();
  while (true) {
    const int got = avcodec_receive_frame(s.codec, s.frame);
    if (got == 0) break;
    if (got == AVERROR_EOF) return false;
    if (got != AVERROR(EAGAIN)) {
      if (why) *why = errorText(got);
      return false;
    }
    // The codec wants input but the end was already signalled, so nothing more can come; `why`
    // stays empty as at a clean end.
    if (s.draining) return false;
    // Feed the decoder the next packet of our stream (or tell it the file has ended).
    const int read = av_read_frame(s.format, s.packet);
    if (read < 0) {
      s.draining = true;
      // A null packet switches the codec to draining: it gives out the frames it held back for
      // reordering, then AVERROR_EOF.
      avcodec_send_packet(s.codec, nullptr);
      continue;
    }
    if (s.packet->stream_index == s.stream) {
      const int sent = avcodec_send_packet(s.codec, s.packet);
      // The codec keeps its own reference to the data, so the packet can be released and reused at
      // once.
      av_packet_unref(s.packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        if (why) *why = errorText(sent);
        return false;
      }
    } else {
      av_packet_unref(s.packet);
    }
  }
  AVFrame* f = s.frame;
  // The converter is rebuilt only when the frame's size or pixel format changes. Source and target
  // sizes are equal, so only the format is converted.
  s.scale = sws_getCachedContext(s.scale, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s.scale) {
    if (why) *why = "no converter from the video's pixel format";
    av_frame_unref(f);
    return false;
  }
  out.width = f->width;
  out.height = f->height;
  out.pixels.resize(size_t(f->width) * size_t(f->height) * 4);
  uint8_t* planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
  // Rows are packed without padding, so the buffer is exactly width * height * 4 bytes, as the
  // stream's frame record expects.
  int strides[4] = {f->width * 4, 0, 0, 0};
  sws_scale(s.scale, f->data, f->linesize, 0, f->height, planes, strides);
  const int64_t pts = f->best_effort_timestamp;
  if (pts != AV_NOPTS_VALUE) {
    if (s.firstPts == AV_NOPTS_VALUE) s.firstPts = pts;
    // With a time base of 1/1000 and a first timestamp of 200, a frame stamped 700 gets (700 -
    // 200) / 1000 = 0.5 seconds.
    out.time = double(pts - s.firstPts) * s.timeBase;
  } else {
    // Without a timestamp the frame follows the time already in `out` by one frame interval, 0.04
    // s at 25 fps, so the caller should pass the same VideoFrame each time.
    out.time += s.codec->framerate.num > 0 ? av_q2d(av_inv_q(s.codec->framerate)) : 1.0 / 30;
  }
  av_frame_unref(f);
  return true;
}

}  // namespace platform
