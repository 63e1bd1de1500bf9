// PNG encoding through stb_image_write; the file is written by us, so errors carry the system's reason.
#include "platform/gles/png_writer.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Encodes the image in memory first and opens the file only once that has worked, so a failed
// encoding leaves an existing file untouched. The encoder hands its output to append(), in one
// piece or several, and writePng() then writes the collected bytes in one go.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool writePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* why) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    if (why) *why = "no image to write";
    return false;
  }
  std::vector<unsigned char> encoded;
  if (!stbi_write_png_to_func(append, &encoded, width, height, 4, rgba.data(), width * 4)) {
    if (why) *why = "the image could not be encoded";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  const bool wrote = std::fwrite(encoded.data(), 1, encoded.size(), f) == encoded.size();
  // fclose() may overwrite errno, so a failed write keeps its own reason here. Buffered bytes may
  // also fail only at closing, hence the second check.
  const int savedErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed) {
    if (why) *why = std::strerror(wrote ? errno : savedErrno);
    return false;
  }
  return true;
}

}  // namespace platform
