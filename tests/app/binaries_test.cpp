// The two binaries: `checkpoint` runs the game headless with none of the desktop's libraries in its address space
// (they cost every test, tool and bot run their start-up time and memory), and opens a window only by handing over
// to checkpoint-desktop beside it, saying so clearly when that binary is missing; FFmpeg is in neither (the brand
// video's decoder is a helper process of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/game_process.h"
#include "common/temp_dir.h"

using nlohmann::json;

namespace {

// Libraries of the window, the sound device and the video decoder, by the start of their file names.
constexpr const char* kDesktopLibraries[] = {"libSDL2", "libavcodec", "libavformat", "libavutil", "libswscale",
                                             "libX11",  "libxcb",     "libwayland",  "libpulse",  "libasound",
                                             "libEGL",  "libGLX",     "libGLESv2",   "libdrm"};

std::vector<std::string> desktopLibrariesIn(const std::vector<std::string>& files) {
  std::vector<std::string> found;
  for (const std::string& file : files) {
    const std::string name = std::filesystem::path(file).filename().string();
    for (const char* library : kDesktopLibraries)
      if (name.rfind(library, 0) == 0) found.push_back(name);
  }
  return found;
}

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

std::string slurp(const std::filesystem::path& p) {
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

struct BinaryCase {
  const char* name;
  const char* path;
  bool mapsTheDesktop;
};
void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.name; }

class HeadlessBinaries : public ::testing::TestWithParam<BinaryCase> {};

// Read while the game runs, after it has answered a request: what a process maps at start and what the game
// loads later both count. checkpoint-desktop, which does map them, shows that the check sees them when they are.
TEST_P(HeadlessBinaries, MapTheDesktopsLibrariesOnlyInTheDesktopBinary) {
  testing_support::TempDir dir;
  testing_support::GameProcess game(GetParam().path,
                                    {"--headless", "--control", "--data-dir", (dir.path() / "data").string()},
                                    dir.path() / "stderr.txt");
  ASSERT_TRUE(game.started()) << GetParam().path;
  const std::string reply = game.request(R"({"op":"waitfor","active":"MainMenuCanvas"})");
  ASSERT_FALSE(reply.empty()) << slurp(dir.path() / "stderr.txt");
  EXPECT_EQ(json::parse(reply)["ok"], true) << reply;
  const std::vector<std::string> files = game.mappedFiles();
  ASSERT_FALSE(files.empty()) << "nothing read from /proc/" << game.pid() << "/maps";
  const std::vector<std::string> desktop = desktopLibrariesIn(files);
  if (GetParam().mapsTheDesktop) {
    EXPECT_TRUE(std::any_of(desktop.begin(), desktop.end(), [](const std::string& n) {
      return n.rfind("libSDL2-", 0) == 0;
    })) << joined(desktop);
    // FFmpeg is not even the desktop binary's: the brand video is decoded by a helper process.
    EXPECT_FALSE(std::any_of(desktop.begin(), desktop.end(), [](const std::string& n) {
      return n.rfind("libav", 0) == 0 || n.rfind("libswscale", 0) == 0;
    })) << joined(desktop);
  } else {
    EXPECT_TRUE(desktop.empty()) << "the headless game maps " << joined(desktop);
  }
  EXPECT_EQ(game.request(R"({"op":"quit"})"), R"({"ok":true})");
  EXPECT_EQ(game.finish(), 0) << slurp(dir.path() / "stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Table, HeadlessBinaries,
                         ::testing::Values(BinaryCase{"checkpoint", CHECKPOINT_BINARY, false},
                                           BinaryCase{"checkpoint_desktop", CHECKPOINT_DESKTOP_BINARY, true}));

// A copy of checkpoint without its desktop binary beside it: a window is refused in one line that names the
// missing file and the way to run headless, with nothing on standard output; headless it runs as ever.
TEST(DesktopHandover, AMissingDesktopBinaryIsNamedAndHeadlessStillRuns) {
  testing_support::TempDir dir;
  const auto lone = dir.path() / "bin" / "checkpoint";
  std::filesystem::create_directories(lone.parent_path());
  std::error_code ec;
  std::filesystem::create_hard_link(CHECKPOINT_BINARY, lone, ec);
  if (ec) std::filesystem::copy_file(CHECKPOINT_BINARY, lone);  // another file system
  ASSERT_FALSE(std::filesystem::exists(lone.parent_path() / "checkpoint-desktop"));
  {
    testing_support::GameProcess window(lone.string(), {"--control", "--data-dir", (dir.path() / "data").string()},
                                        dir.path() / "window-stderr.txt");
    ASSERT_TRUE(window.started());
    EXPECT_EQ(window.request(R"({"op":"state"})"), "") << "no game runs to answer";
    EXPECT_EQ(window.finish(), 1);
    const std::string err = slurp(dir.path() / "window-stderr.txt");
    EXPECT_NE(err.find("checkpoint-desktop, which is missing: " + (lone.parent_path() / "checkpoint-desktop").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("'checkpoint --headless'"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  testing_support::GameProcess headless(lone.string(),
                                        {"--headless", "--control", "--data-dir", (dir.path() / "data").string()},
                                        dir.path() / "headless-stderr.txt");
  ASSERT_TRUE(headless.started());
  const std::string reply = headless.request(R"({"op":"step","frames":1})");
  ASSERT_FALSE(reply.empty()) << slurp(dir.path() / "headless-stderr.txt");
  EXPECT_EQ(json::parse(reply)["frame"], 1);
  EXPECT_EQ(headless.finish(), 0);
}

}  // namespace
