// The brand video's decoder as a module loaded for the video and unloaded after it. FFmpeg and the libraries it
// depends on (about a hundred on Debian: codecs, network and subtitle libraries the game never uses) cost the
// desktop game some 25 MB of mapped pages for as long as they are in its address space, and the game plays one
// video, for two seconds and a half, at start-up. So checkpoint-desktop links none of it: the module
// (checkpoint-video.so, beside the binary) is loaded when a video is to play, and unloading it after takes FFmpeg
// with it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/video_decoder.h"

namespace platform {

class VideoModule {
 public:
  static constexpr const char* kFileName = "checkpoint-video.so";

  // Where the module is looked for, in order: beside the running program, then where the build put it (for the
  // tests, which run from a folder of their own).
  static std::vector<std::filesystem::path> searchPath();
  // Loads the module; null with the reason (every place looked at, and what the loader said) when it cannot.
  static std::unique_ptr<VideoModule> load(std::string* why);
  // Unloads the module. Every decoder it opened must be gone by then.
  ~VideoModule();
  VideoModule(const VideoModule&) = delete;
  VideoModule& operator=(const VideoModule&) = delete;

  // Opens `file` with the module's decoder; null with the reason when it cannot be decoded.
  std::unique_ptr<VideoDecoder> open(const std::filesystem::path& file, std::string* why);

  const std::filesystem::path& path() const { return path_; }

 private:
  VideoModule() = default;
  class Decoder;
  void* handle_ = nullptr;
  OpenVideoFunction open_ = nullptr;
  std::filesystem::path path_;
  int live_ = 0;  // decoders opened and not yet deleted
};

}  // namespace platform
