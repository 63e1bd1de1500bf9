// Brand videos decoded by the video helper process: frames in time, the reason when a file cannot be played or
// the helper is missing, the helper stopped and waited for when a video is cut short, and FFmpeg never in the
// game's own process (this test binary links none of it either).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "desktop/desktop_support.h"
#include "platform/desktop/video_process.h"

namespace {

const std::filesystem::path kBrandVideo = std::filesystem::path(CHECKPOINT_VIDEOS_DIR) / "tarnwick.mp4";

// The FFmpeg libraries mapped into this process now.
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

// Whether `pid` is a child of this process still (running, or ended and not yet waited for).
bool stillAChild(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) >= 0 || errno != ECHILD;
}

TEST(VideoProcess, DecodesABrandVideoFrameByFrameInTimeWithFfmpegInItsOwnProcess) {
  std::string why;
  auto video = platform::VideoProcess::open(kBrandVideo, &why);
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
    if (frames == 10) {
      EXPECT_EQ(ffmpegMapped(), std::vector<std::string>{}) << "while the video plays";
    }
  }
  EXPECT_EQ(why, "") << "a clean end";
  EXPECT_NEAR(frames, 75, 3) << "2.5 s at 30 frames a second";
  EXPECT_NEAR(last, 2.47, 0.05);
  EXPECT_GT(brightestCentre, 600u) << "the brand's name shows";
  EXPECT_FALSE(video->next(frame, &why)) << "and stays ended";
  const pid_t helper = video->pid();
  video.reset();
  EXPECT_FALSE(stillAChild(helper));
}

struct Unplayable {
  const char* name;
  const char* contents;  // null: no such file
  const char* says;
};

class UnplayableVideos : public testing::TestWithParam<Unplayable> {};

TEST_P(UnplayableVideos, AreRefusedWithTheDecodersReason) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "video.mp4";
  if (GetParam().contents) std::ofstream(file) << GetParam().contents;
  std::string why;
  EXPECT_EQ(platform::VideoProcess::open(file, &why), nullptr);
  EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Table, UnplayableVideos,
                         testing::Values(Unplayable{"Missing", nullptr, "No such file"},
                                         Unplayable{"NotAVideo", "this is not a video", "Invalid data"},
                                         Unplayable{"Empty", "", "Invalid data"}),
                         [](const testing::TestParamInfo<Unplayable>& p) { return std::string(p.param.name); });

TEST(VideoProcess, AMissingHelperIsNamed) {
  testing_support::TempDir dir;
  std::string why;
  EXPECT_EQ(platform::VideoProcess::open(kBrandVideo, &why, dir.path() / "checkpoint-video"), nullptr);
  EXPECT_NE(why.find((dir.path() / "checkpoint-video").string()), std::string::npos) << why;
}

// A video cut short (the window closed while it plays): the helper, blocked writing its next frame, is stopped
// and waited for, and leaves no process behind.
TEST(VideoProcess, AVideoCutShortStopsTheHelper) {
  std::string why;
  auto video = platform::VideoProcess::open(kBrandVideo, &why);
  ASSERT_TRUE(video) << why;
  platform::VideoFrame frame;
  ASSERT_TRUE(video->next(frame, &why)) << why;
  const pid_t helper = video->pid();
  ASSERT_TRUE(stillAChild(helper));
  video.reset();
  EXPECT_FALSE(stillAChild(helper));
}

}  // namespace
