// The checkpoint binary with a window: it becomes checkpoint-desktop with its arguments, --control drives it frame
// by frame and writes screenshots exactly where asked; headless has no renderer to take one; with no display at
// all it says so in one line and exits; the brand video plays without FFmpeg in the game's process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/game_process.h"
#include "desktop/desktop_support.h"

using nlohmann::json;

namespace {

std::string readFile(const std::filesystem::path& p) {
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

// Runs the real binary as a child process and judges it by its exit code, its JSON replies and its
// error output. A shared helper writes the requests to a file, starts the binary through the shell
// with its streams redirected into the test's temporary folder, and gathers the results once it
// has ended. The tests cover a controlled run with a window, a headless one, and a start with no
// display.
struct Outcome {
  int exitCode;
  std::vector<json> replies;
  std::string err;
};

// Runs the binary under `env` with `args`, the requests on stdin; the paths are the test's own.
Outcome run(const testing_support::TempDir& dir, const std::string& env, const std::string& args,
            const std::vector<std::string>& requests) {
  const auto in = dir.path() / "stdin.txt", out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  {
    // The inner block closes the stream, so that every request is on disk before the child reads
    // the file.
    std::ofstream f(in);
    for (const auto& r : requests) f << r << "\n";
  }
  // The env part may hold assignments as well as -u options that remove variables. Quotes keep a
  // path with spaces in one piece; a path must not contain a single quote itself.
  const std::string cmd = "env " + env + " '" + CHECKPOINT_BINARY + "' " + args + " < '" + in.string() + "' > '" +
                          out.string() + "' 2> '" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  // An exit code of -1 stands for a command that did not end normally.
  Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
  std::ifstream replies(out);
  // Each line of output has to be a JSON document of its own, because parse throws on anything
  // else.
  std::string line;
  while (std::getline(replies, line)) o.replies.push_back(json::parse(line));
  std::stringstream e;
  e << std::ifstream(err).rdbuf();
  o.err = e.str();
  return o;
}

TEST(DesktopControl, StepsOnlyWhenAskedAndWritesTheScreenshotExactlyWhereAsked) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  std::filesystem::create_directories(dir.path() / "shots");
  const std::string shot = (dir.path() / "shots" / "menu.png").string();
  const Outcome o =
      run(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
          "--control --data-dir '" + (dir.path() / "data").string() + "'",
          {R"({"op":"state"})", R"({"op":"wait","seconds":3.5})", R"({"op":"screenshot","path":")" + shot + R"("})",
           R"({"op":"screenshot","path":")" + (dir.path() / "missing" / "x.png").string() + R"("})",
           R"({"op":"screenshot"})", R"({"op":"state"})"});
  // A font the game cannot read is a fault of the machine's set-up, not a missing GL context.
  if (o.exitCode == 1 && o.err.find("cannot open the game window") != std::string::npos &&
      o.err.find("cannot read the font") == std::string::npos)
    GTEST_SKIP() << "no GL context can be made here: " << o.err;
  ASSERT_EQ(o.exitCode, 0) << o.err;
  ASSERT_EQ(o.replies.size(), 6u) << o.err;
  EXPECT_EQ(o.replies[0]["frame"], 0) << "nothing runs before the first request";
  EXPECT_EQ(o.replies[1]["frame"], 210);
  EXPECT_EQ(o.replies[2], (json{{"ok", true}, {"path", shot}}));
  EXPECT_FALSE(o.replies[3]["ok"]);
  EXPECT_NE(o.replies[3]["error"].get<std::string>().find("No such file"), std::string::npos) << o.replies[3];
  EXPECT_FALSE(o.replies[4]["ok"]);
  EXPECT_EQ(o.replies[5]["frame"], 210) << "screenshots run no frames";
  EXPECT_EQ(o.replies[5]["state"], "MainMenu");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "shots"), {}), 1);
  const testing_support::Picture p = testing_support::loadPng(shot);
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.height, 720);
}

TEST(DesktopControl, HeadlessHasNoRendererForAScreenshot) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  const std::string shot = (dir.path() / "x.png").string();
  const Outcome o = run(dir, "", "--headless --control --data-dir '" + (dir.path() / "data").string() + "'",
                        {R"({"op":"screenshot","path":")" + shot + R"("})"});
  ASSERT_EQ(o.replies.size(), 1u) << o.err;
  EXPECT_EQ(o.replies[0], (json{{"ok", false}, {"error", "no renderer"}}));
  EXPECT_FALSE(std::filesystem::exists(shot));
}

// The game's font folder as a machine may have it: the window opens on the faces of fonts-dejavu-core alone, and
// on the regular face alone with one warning; without a readable regular face it refuses, naming the file and
// the package.
struct FontFolderCase {
  const char* name;
  std::function<void(const testing_support::FontFolder&)> make;
  bool opens;
  int fontLines;  // lines on the game's standard error about a font
};

void PrintTo(const FontFolderCase& c, std::ostream* out) { *out << c.name; }

class WindowFonts : public testing::TestWithParam<FontFolderCase> {};

TEST_P(WindowFonts, TheWindowOpensWithoutTheObliqueFacesAndWithoutBoldAndOnlyTheRegularFaceIsRequired) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  const testing_support::FontFolder fonts(dir.path() / "fonts");
  GetParam().make(fonts);
  const std::string shot = (dir.path() / "menu.png").string();
  const Outcome o =
      run(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CHECKPOINT_FONT_DIR='" + fonts.path().string() + "'",
          "--control --data-dir '" + (dir.path() / "data").string() + "'",
          {R"({"op":"wait","seconds":3.5})", R"({"op":"state"})", R"({"op":"screenshot","path":")" + shot + R"("})"});
  std::vector<std::string> fontLines;
  std::istringstream lines(o.err);
  for (std::string line; std::getline(lines, line);)
    if (line.find("cannot read the font") != std::string::npos) fontLines.push_back(line);
  if (o.exitCode == 1 && fontLines.empty() && o.err.find("cannot open the game window") != std::string::npos)
    GTEST_SKIP() << "no GL context can be made here: " << o.err;
  EXPECT_EQ(int(fontLines.size()), GetParam().fontLines) << o.err;
  if (GetParam().opens) {
    ASSERT_EQ(o.exitCode, 0) << o.err;
    ASSERT_EQ(o.replies.size(), 3u) << o.err;
    EXPECT_EQ(o.replies[1]["state"], "MainMenu");
    EXPECT_EQ(o.replies[2]["ok"], true) << o.replies[2];
    EXPECT_EQ(testing_support::loadPng(shot).width, 1280);
    for (const std::string& line : fontLines) {
      EXPECT_NE(line.find((fonts / "DejaVuSans-Bold.ttf").string()), std::string::npos) << line;
      EXPECT_NE(line.find("regular face"), std::string::npos) << line;
    }
  } else {
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.replies.empty()) << "no request is answered without a window";
    ASSERT_EQ(fontLines.size(), 1u) << o.err;
    EXPECT_EQ(fontLines[0].rfind("checkpoint: cannot open the game window: cannot read the font \"" +
                                     (fonts / "DejaVuSans.ttf").string() + "\"",
                                 0),
              0u)
        << fontLines[0];
    EXPECT_NE(fontLines[0].find("(install fonts-dejavu-core)"), std::string::npos) << fontLines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowFonts,
    testing::Values(
        FontFolderCase{"TheCorePackagesFacesOnly",
                       [](const testing_support::FontFolder& f) {
                         f.link("DejaVuSans.ttf");
                         f.link("DejaVuSans-Bold.ttf");
                       },
                       true, 0},
        FontFolderCase{"NoBoldFace", [](const testing_support::FontFolder& f) { f.link("DejaVuSans.ttf"); }, true, 1},
        FontFolderCase{"ABoldFaceThatIsNoFont",
                       [](const testing_support::FontFolder& f) {
                         f.link("DejaVuSans.ttf");
                         f.write("DejaVuSans-Bold.ttf", "garbage");
                       },
                       true, 1},
        FontFolderCase{"NoRegularFace", [](const testing_support::FontFolder& f) { f.link("DejaVuSans-Bold.ttf"); },
                       false, 1},
        FontFolderCase{"ARegularFaceCutShort",
                       [](const testing_support::FontFolder& f) {
                         f.cutShort("DejaVuSans.ttf", 4096);
                         f.link("DejaVuSans-Bold.ttf");
                       },
                       false, 1},
        FontFolderCase{"AnEmptyFolder", [](const testing_support::FontFolder&) {}, false, 1}),
    [](const testing::TestParamInfo<FontFolderCase>& c) { return std::string(c.param.name); });

// Without the icon font the window opens all the same, with one warning that names the file and the package; the
// icons are drawn as shapes or their captions.
TEST(WindowIcons, TheWindowOpensWithoutTheIconFontWithOneWarning) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  const testing_support::FontFolder icons(dir.path() / "icons");
  const std::string shot = (dir.path() / "menu.png").string();
  const Outcome o = run(
      dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CHECKPOINT_ICON_FONT_DIR='" + icons.path().string() + "'",
      "--control --data-dir '" + (dir.path() / "data").string() + "'",
      {R"({"op":"wait","seconds":3.5})", R"({"op":"state"})", R"({"op":"screenshot","path":")" + shot + R"("})"});
  if (o.exitCode == 1 && o.err.find("cannot open the game window") != std::string::npos)
    GTEST_SKIP() << "no GL context can be made here: " << o.err;
  ASSERT_EQ(o.exitCode, 0) << o.err;
  std::vector<std::string> iconLines;
  std::istringstream lines(o.err);
  for (std::string line; std::getline(lines, line);)
    if (line.find("icon font") != std::string::npos) iconLines.push_back(line);
  ASSERT_EQ(iconLines.size(), 1u) << o.err;
  EXPECT_NE(iconLines[0].find((icons / "MaterialIcons-Regular.ttf").string()), std::string::npos) << iconLines[0];
  EXPECT_NE(iconLines[0].find("install fonts-material-design-icons-iconfont"), std::string::npos) << iconLines[0];
  ASSERT_EQ(o.replies.size(), 3u) << o.err;
  EXPECT_EQ(o.replies[1]["state"], "MainMenu");
  EXPECT_EQ(o.replies[2]["ok"], true) << o.replies[2];
}

// In the game itself the replaced face is one warning of its log, among the lines a player's report carries.
TEST(DesktopFonts, AReplacedFaceIsOneWarningOfTheGamesLog) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing_support::TempDir dir;
  const testing_support::FontFolder fonts(dir.path() / "fonts");
  fonts.link("DejaVuSans.ttf");
  const testing_support::FontDirectoryOverride useThem(fonts.path());
  platform::DesktopWindow::Failure failure = platform::DesktopWindow::Failure::None;
  std::string why;
  platform::WindowConfig window;
  window.hidden = true;
  const auto game = app::DesktopGame::openDriven(dir.path() / "data", window, &failure, &why);
  if (!game && failure != platform::DesktopWindow::Failure::None) GTEST_SKIP() << "no GL context here: " << why;
  ASSERT_TRUE(game) << why;
  std::vector<std::string> warnings;
  for (const engine::LogLine& line : game->world().log().kept())
    if (line.level == engine::LogLevel::Warning && line.text.find("font") != std::string::npos)
      warnings.push_back(line.text);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find((fonts / "DejaVuSans-Bold.ttf").string()), std::string::npos) << warnings[0];
}

TEST(DesktopControl, WithNoDisplayItSaysSoInOneLineAndHowToRunHeadless) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  // Removing SDL_VIDEODRIVER matters too: an inherited value such as offscreen would let a window
  // open without a display.
  const Outcome o = run(dir, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                        "--data-dir '" + (dir.path() / "data").string() + "'", {});
  EXPECT_EQ(o.exitCode, 1);
  std::string ours;
  std::istringstream lines(o.err);
  // Keeps only the lines that begin with the program's own prefix, since libraries may write to
  // stderr as well. Each kept line gets one newline, so counting newlines counts messages.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("checkpoint:", 0) == 0) ours += line + "\n";
  EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 1) << o.err;
  EXPECT_NE(ours.find("no display"), std::string::npos) << ours;
  EXPECT_NE(ours.find("--headless"), std::string::npos) << ours;
}

// The command a player runs hands the window over in the same process: the same process id answers as
// checkpoint-desktop with the desktop's libraries mapped, and every argument arrives (the window's size, the data
// directory, --control).
TEST(DesktopControl, TheWindowCommandBecomesTheDesktopBinaryWithItsArguments) {
  testing_support::TempDir dir;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string shot = (dir.path() / "small.png").string();
  testing_support::GameProcess game(
      CHECKPOINT_BINARY, {"--control", "--window-size", "640x480", "--data-dir", (dir.path() / "data").string()},
      dir.path() / "stderr.txt");
  ASSERT_TRUE(game.started());
  const std::string first = game.request(R"({"op":"wait","seconds":3.5})");
  if (first.empty()) {
    const int code = game.finish();
    std::stringstream err;
    err << std::ifstream(dir.path() / "stderr.txt").rdbuf();
    if (code == 1 && err.str().find("cannot open the game window") != std::string::npos)
      GTEST_SKIP() << "no GL context can be made here: " << err.str();
    FAIL() << "exit " << code << ": " << err.str();
  }
  EXPECT_EQ(json::parse(first)["frame"], 210);
  EXPECT_EQ(game.executable().filename(), "checkpoint-desktop");
  const std::vector<std::string> files = game.mappedFiles();
  EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& f) {
    return std::filesystem::path(f).filename().string().rfind("libSDL2-", 0) == 0;
  }));
  EXPECT_EQ(json::parse(game.request(R"({"op":"screenshot","path":")" + shot + R"("})")),
            (json{{"ok", true}, {"path", shot}}));
  EXPECT_EQ(game.request(R"({"op":"quit"})"), R"({"ok":true})");
  EXPECT_EQ(game.finish(), 0);
  const testing_support::Picture p = testing_support::loadPng(shot);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 480);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "preferences.db"));
}

// Mesa's llvmpipe with 128-bit vectors, as it runs on every x86 CPU without AVX: the scene's shader once broke its
// heap on the first frame of any level (docs/architecture.md, "Driver faults"). The game goes into level 1, draws
// it, answers and quits cleanly.
TEST(DesktopControl, ALevelIsDrawnOnASoftwareRendererWith128BitVectors) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  const std::string shot = (dir.path() / "level.png").string();
  const Outcome o = run(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NATIVE_VECTOR_WIDTH=128",
                        "--control --ads manual --data-dir '" + (dir.path() / "data").string() + "'",
                        {R"({"op":"waitfor","active":"PlayBtn"})", R"({"op":"wait","seconds":3.5})",
                         R"({"op":"click","target":"PlayBtn"})", R"({"op":"wait","seconds":1.5})",
                         R"({"op":"click","target":"Level1"})", R"({"op":"wait","seconds":6})",
                         R"({"op":"screenshot","path":")" + shot + R"("})", R"({"op":"wait","seconds":2})",
                         R"({"op":"screenshot","path":")" + shot + R"("})", R"({"op":"quit"})"});
  if (o.exitCode == 1 && o.err.find("cannot open the game window") != std::string::npos)
    GTEST_SKIP() << "no GL context can be made here: " << o.err;
  ASSERT_EQ(o.exitCode, 0) << o.err;
  ASSERT_EQ(o.replies.size(), 10u) << o.err;
  for (const json& reply : o.replies) EXPECT_EQ(reply["ok"], true) << reply.dump();
  const testing_support::Picture p = testing_support::loadPng(shot);
  ASSERT_EQ(p.width, 1280);
  // The level's scene: sky at the top, something else lower down.
  EXPECT_GT(testing_support::colourDistance(p.at(640, 100), p.at(640, 700)[0], p.at(640, 700)[1], p.at(640, 700)[2]), 20);
}

// The window, once the brand video has played: FFmpeg was never in the process (the video helper decoded it in its
// own), and the video was shown (a helper that could not be started would have left a warning instead).
TEST(DesktopControl, AfterTheBrandVideoNoFfmpegLibraryIsMapped) {
  testing_support::TempDir dir;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing_support::GameProcess game(CHECKPOINT_BINARY,
                                    {"--control", "--ads", "manual", "--data-dir", (dir.path() / "data").string()},
                                    dir.path() / "stderr.txt");
  ASSERT_TRUE(game.started());
  const std::string reply = game.request(R"({"op":"waitfor","active":"MainMenuCanvas"})");
  const std::string err = readFile(dir.path() / "stderr.txt");
  if (reply.empty() && err.find("cannot open the game window") != std::string::npos)
    GTEST_SKIP() << "no GL context can be made here: " << err;
  ASSERT_FALSE(reply.empty()) << err;
  EXPECT_EQ(err.find("cannot be played"), std::string::npos) << err;
  const std::vector<std::string> files = game.mappedFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    const std::string name = std::filesystem::path(file).filename().string();
    EXPECT_FALSE(name.rfind("libav", 0) == 0 || name.rfind("libswscale", 0) == 0) << name;
  }
  EXPECT_EQ(game.request(R"({"op":"quit"})"), R"({"ok":true})");
  EXPECT_EQ(game.finish(), 0) << readFile(dir.path() / "stderr.txt");
}

}  // namespace
