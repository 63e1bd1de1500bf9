// Brand videos decoded with FFmpeg in the video module, which takes FFmpeg away with it when it is unloaded. (Here
// rather than with the other desktop tests because the libraries it unloads leave a few allocations of their own
// behind, which the leak checker cannot tell from ours: see tests/CMakeLists.txt.)
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "desktop/desktop_support.h"
#include "platform/desktop/video_module.h"

namespace {

// The FFmpeg libraries mapped into this process now (the test binary links none of them).
std::vector<std::string> ffmpegMapped() {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> found;
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string name = line.substr(slash + 1);
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswscale"})
      if (name.rfind(library, 0) == 0 && std::find(found.begin(), found.end(), name) == found.end())
        found.push_back(name);
  }
  return found;
}

TEST(VideoModule, DecodesABrandVideoFrameByFrameInTime) {
  std::string why;
  auto module = platform::VideoModule::load(&why);
  ASSERT_TRUE(module) << why;
  auto video = module->open(std::filesystem::path(CHECKPOINT_VIDEOS_DIR) / "tarnwick.mp4", &why);
  ASSERT_TRUE(video) << why;
  EXPECT_EQ(video->width(), 640);
  EXPECT_EQ(video->height(), 360);
  EXPECT_NEAR(video->duration(), 2.5, 0.1);
  platform::VideoFrame frame;
  int frames = 0;
  double last = -1;
  unsigned brightestCentre = 0;
  while (video->next(frame, &why)) {
    ++frames;
    EXPECT_GT(frame.time, last);
    last = frame.time;
    ASSERT_EQ(frame.pixels.size(), 640u * 360 * 4);
    // The brand name fades in at the middle of the picture, white on the brand colour.
    for (int x = 200; x < 440; x += 4) {
      const unsigned char* p = &frame.pixels[(180u * 640 + unsigned(x)) * 4];
      brightestCentre = std::max(brightestCentre, unsigned(p[0]) + p[1] + p[2]);
    }
  }
  EXPECT_EQ(why, "") << "a clean end";
  EXPECT_NEAR(frames, 75, 3) << "2.5 s at 30 frames a second";
  EXPECT_NEAR(last, 2.47, 0.05);
  EXPECT_GT(brightestCentre, 600u) << "the brand's name shows";
}

TEST(VideoModule, SaysWhyAFileCannotBeDecoded) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "broken.mp4") << "this is not a video";
  std::string why;
  auto module = platform::VideoModule::load(&why);
  ASSERT_TRUE(module) << why;
  EXPECT_EQ(module->open(dir.path() / "broken.mp4", &why), nullptr);
  EXPECT_FALSE(why.empty());
  why.clear();
  EXPECT_EQ(module->open(dir.path() / "missing.mp4", &why), nullptr);
  EXPECT_NE(why.find("No such file"), std::string::npos) << why;
}

// FFmpeg is in the process while the module is loaded, and leaves with it: loaded and unloaded twice, as a second
// video would be.
TEST(VideoModule, FfmpegIsMappedOnlyWhileTheModuleIsLoaded) {
  ASSERT_EQ(ffmpegMapped(), std::vector<std::string>{});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::string why;
    auto module = platform::VideoModule::load(&why);
    ASSERT_TRUE(module) << why;
    auto video = module->open(std::filesystem::path(CHECKPOINT_VIDEOS_DIR) / "tarnwick.mp4", &why);
    ASSERT_TRUE(video) << why;
    platform::VideoFrame frame;
    ASSERT_TRUE(video->next(frame, &why)) << why;
    EXPECT_EQ(ffmpegMapped().size(), 4u);
    video.reset();
    module.reset();
    EXPECT_EQ(ffmpegMapped(), std::vector<std::string>{});
  }
}

}  // namespace
