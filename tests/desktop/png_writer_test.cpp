// Screenshots written as PNG files.
#include <gtest/gtest.h>

#include <fstream>

#include "desktop/desktop_support.h"
#include "platform/gles/png_writer.h"

namespace {

TEST(PngWriter, WritesExactlyThePathGivenAndReadsBackTheSamePixels) {
  testing_support::TempDir dir;
  std::vector<std::uint8_t> rgba(4 * 3 * 4);
  // Seven is odd, so all 48 bytes differ even after wrapping at 256 (the last, 47 * 7 = 329, is
  // stored as 73), and a flipped row or swapped channel breaks the comparison.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 7);
  const auto path = dir.path() / "frame.png";
  std::string why;
  ASSERT_TRUE(platform::writePng(path, 4, 3, rgba, &why)) << why;
  const testing_support::Picture p = testing_support::loadPng(path.string());
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.height, 3);
  EXPECT_EQ(p.rgba, rgba);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing but the file";

  // Size and pixels are the ones that just worked, so only the missing folder can cause this
  // failure.
  EXPECT_FALSE(platform::writePng(dir.path() / "no-such-folder" / "frame.png", 4, 3, rgba, &why));
  EXPECT_NE(why.find("No such file"), std::string::npos) << why;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder")) << "no folder is made on the way";
  // Three bytes where 4 by 3 RGBA pixels need 48.
  EXPECT_FALSE(platform::writePng(dir.path() / "short.png", 4, 3, {1, 2, 3}, &why));
}

}  // namespace
