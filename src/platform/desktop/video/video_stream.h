// What the video helper writes to its standard output and the game reads (video_process.h): records of one kind
// byte each, in the machine's own byte order (the two programs run on the same machine, built together).
//   'H' int32 width, int32 height, double duration (seconds; 0 when unknown): the file opened, always first
//   'F' int32 width, int32 height, double time (seconds from the start), width * height * 4 bytes of RGBA, top row
//       first: one frame
//   'D' the stream ended cleanly
//   'E' uint32 length, that many bytes of text: why the file cannot be opened or decoded; nothing follows
#pragma once

#include <cstdint>

namespace platform::video_stream {

constexpr char kHeader = 'H';
constexpr char kFrame = 'F';
constexpr char kDone = 'D';
constexpr char kError = 'E';
// A frame no larger than the engine's largest texture (engine::Texture::kMaxSize on each side).
constexpr std::int32_t kMaxSide = 4096;

}  // namespace platform::video_stream
