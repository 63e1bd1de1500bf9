// FFmpeg's decoder behind VideoDecoder: the video helper's (video_main.cpp), and nothing else's.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/video_decoder.h"

namespace platform {

// Opens `file` and its first video stream's decoder; null with the reason when it cannot.
std::unique_ptr<VideoDecoder> openFfmpegDecoder(const std::string& file, std::string* why);

}  // namespace platform
