// PNG files of RGBA pixels (screenshots), with stb_image_write from libstb.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Writes the image to exactly `path` (no folder is created, nothing else is written). False with the reason when
// the file cannot be written.
bool writePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* why);

}  // namespace platform
