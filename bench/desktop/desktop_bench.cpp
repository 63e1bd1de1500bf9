// checkpoint-desktop-bench: what a player of the desktop game meets, measured in a real window at each quality
// level: start-up, the busiest level in play, a busy hall, and memory.
//
// Each quality level runs in a process of its own (the peak resident memory of a process only grows), started by
// the bench itself with --quality N; "default" is the level the game picks for this device. Every run goes
// through the game's own steps:
//  - first presented frame: from the process's start (the kernel's start time of this process) to the first frame
//    shown, the brand video's (window, renderer, sound, session, start-up scene);
//  - level 10 in play: the autoplay bot plays level 10 from the main menu with the ad networks answering by
//    themselves, every frame drawn as the window shows it; `--level-frames` frames in play are timed, each one logic
//    step, the whole drawing finished (glFinish) and presented. Its first frame (textures and shader variants made)
//    is reported apart;
//  - the busy hall: the renderer's showcase with a long queue (16 lanes, 120 passengers, nearly a thousand pieces)
//    and a screen of widgets over it, with nothing else drawn; `--hall-frames` frames;
//  - per frame: draw calls and triangles of the 3D pass, its fill (fragments shaded, counted by the renderer's fill
//    probe, overdraw included) and the interface's (pixels covered by its quads);
//  - peak resident memory (VmHWM) once level 10 has been played, and at the end.
//
// Run with SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy to measure Mesa's software renderer with no display.
//   checkpoint-desktop-bench [--rounds R] [--level-frames N] [--hall-frames N]   every level, R interleaved rounds
//   checkpoint-desktop-bench --quality N|default [--shots PREFIX]                  one level, in this process
//     (--shots: the frames it counts the work of, written as PREFIX-level.png and PREFIX-hall.png)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/desktop_runner.h"
#include "content/showcase.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "platform/gles/frame_renderer.h"
#include "platform/headless/headless_application.h"
#include "platform/quality.h"

extern char** environ;

namespace {

using steady = std::chrono::steady_clock;

double since(steady::time_point t) { return std::chrono::duration<double, std::milli>(steady::now() - t).count(); }

// CPU time of a clock (this thread's, or the whole process's: llvmpipe's threads too), in milliseconds. Unlike
// the wall clock it hardly moves when other work shares the machine.
double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Milliseconds since the kernel started this process (10 ms resolution: clock ticks).
double processAgeMs() {
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  return (uptime - double(startTicks) / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// A line of /proc/self/status in MB ("VmRSS:", "VmHWM:").
double statusMb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
  return 0;
}

// A screen of widgets over the hall, as a heads-up display would be.
void addHud(engine::World& world) {
  world.instantiate(engine::makeTemplate("Hud", [](engine::SceneObject& root) {
    root.addComponent<engine::Canvas>();
    for (int i = 0; i < 12; ++i) {
      engine::SceneObject& b = root.addChild("Btn" + std::to_string(i));
      auto& l = b.addComponent<engine::RectLayout>();
      const float x = 0.02f + float(i % 6) * 0.16f, y = i < 6 ? 0.02f : 0.86f;
      l.anchorMin = {x, y};
      l.anchorMax = {x + 0.14f, y + 0.11f};
      b.addComponent<engine::Image>().color = engine::UiColor::rgb(0x2A66D9);
      b.addComponent<engine::Button>();
      engine::SceneObject& t = b.addChild("Text");
      t.addComponent<engine::Label>().setText("Button " + std::to_string(i));
    }
    engine::SceneObject& objective = root.addChild("ObjectiveText");
    auto& l = objective.addComponent<engine::RectLayout>();
    l.anchorMin = {0.3f, 0.7f};
    l.anchorMax = {0.7f, 0.8f};
    objective.addComponent<engine::Label>().setText("Check <b>every</b> passenger: <color=#FFD34D>12</color> to go");
  }));
}

struct Series {
  std::vector<double> ms;
  std::vector<double> mainCpu, allCpu;  // per frame: the drawing thread's CPU time, and the process's
  double median() const { return at(ms, 0.5); }
  double p95() const { return at(ms, 0.95); }
  static double at(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
  }
};

// What one frame asks of the renderer.
struct Work {
  size_t drawCalls = 0, triangles = 0, sceneFill = 0;
  double interfaceFill = 0;
  platform::PixelBox pass;
};

class Run {
 public:
  explicit Run(app::DesktopGame& game) : game_(game) {}

  // Draws the world, waits for the GPU and presents: one frame as the window shows it, timed into `series`.
  double frame(Series* series = nullptr) {
    const double main0 = cpuMs(CLOCK_THREAD_CPUTIME_ID), all0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto t0 = steady::now();
    game_.pumpEvents();
    game_.renderer().draw(game_.world(), &game_.router(), nullptr);
    game_.window().finish();
    const double ms = since(t0);
    if (series) {
      series->ms.push_back(ms);
      series->mainCpu.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - main0);
      series->allCpu.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - all0);
    }
    game_.window().present();
    return ms;
  }

  // The work of the frame just drawn, and the fill probe's count of the same frame (drawn into the window
  // straight, at the 3D pass's size, then drawn over again).
  Work work() {
    Work w;
    auto& renderer = game_.renderer();
    const auto& stats = renderer.scene().stats();
    w.drawCalls = stats.drawCalls;
    w.triangles = stats.triangles;
    w.interfaceFill = renderer.painter().filledPixels();
    w.pass = renderer.scenePass();
    w.sceneFill = renderer.scene().countFragments(game_.world(), {0, 0, w.pass.width, w.pass.height},
                                                  engine::currentView(game_.world()));
    renderer.draw(game_.world(), &game_.router(), nullptr);
    return w;
  }

 private:
  app::DesktopGame& game_;
};

bool inPlay() {
  const auto* manager = game::GameManager::gameManager.get();
  return manager && manager->CurrentState == game::GameManager::GameState::Gameplay && !manager->isLoading;
}

void printWork(const char* what, const Work& w) {
  const double pixels = double(w.pass.width) * double(w.pass.height);
  std::printf("%s: %zu draw calls, %zu triangles; 3D pass %dx%d, %zu fragments shaded (%.2f per pixel); interface "
              "%.2f screens of quads\n",
              what, w.drawCalls, w.triangles, w.pass.width, w.pass.height, w.sceneFill,
              pixels > 0 ? double(w.sceneFill) / pixels : 0.0, w.interfaceFill / (1280.0 * 720.0));
}

// One quality level in this process. `quality` < 0: the device's default. Prints readable lines and, last, one
// "result" line of key=value pairs for the bench that started it.
int runOne(int quality, int levelFrames, int hallFrames, const std::string& shots) {
  const auto data = std::filesystem::temp_directory_path() / ("checkpoint-desktop-bench-" + std::to_string(getpid()));
  platform::WindowConfig window;
  std::string why;
  auto game = app::DesktopGame::openDriven(data, window, nullptr, &why);
  if (!game) {
    std::cerr << "checkpoint-desktop-bench: " << why << "\n";
    return 1;
  }
  auto& application = game->session().application();
  const int deviceDefault = application.qualityLevel();
  if (quality >= 0) application.setQualityLevel(quality);  // as the settings screen sets it
  const int level = application.qualityLevel();
  // Every level open, as for a player who has come this far.
  game->session().prefs().setInt(game::GameConstants::LevelsUnlockedPrefs, game::GameConstants::TotalLevelsInGame);

  game->start();  // the brand video: its first frame is the game's first presented frame
  const double firstFrameMs = processAgeMs() - std::chrono::duration<double, std::milli>(
                                                   steady::now() - game->window().firstPresentTime())
                                                   .count();

  Run run(*game);
  Series level10;
  double levelFirstMs = -1;
  Work levelWork;
  app::AutoplayOptions options;
  options.firstLevel = options.levels = game::GameConstants::TotalLevelsInGame;
  options.afterFrame = [&] {
    if (int(level10.ms.size()) >= levelFrames) return;  // the rest of the level plays on undrawn
    const bool playing = inPlay();
    if (playing && levelFirstMs < 0) {
      levelFirstMs = run.frame();
      return;
    }
    run.frame(playing ? &level10 : nullptr);
    if (playing && int(level10.ms.size()) == levelFrames / 2) {
      levelWork = run.work();
      if (!shots.empty()) game->screenshot(shots + "-level.png");
    }
  };
  app::Autoplay bot(game->session(), options);
  std::ostringstream report;
  const bool completed = bot.playCampaign(report);
  const double levelPeakMb = statusMb("VmHWM:");
  const double levelTexturesMb = double(game->renderer().scene().textures().bytes()) / 1048576.0;

  // The hall, with nothing of the game over it: the level's interstitial closed once it can be (as the bot closes
  // them), then every root the game made switched off.
  auto& ads = game->session().ads();
  for (int i = 0; i < 60 * 30 && ads.fullScreen(); ++i) {
    game->stepFrame();
    if (ads.fullScreen() && ads.fullScreen()->closable) ads.close();
  }
  for (const auto& root : game->world().roots()) root->setActive(false);
  content::buildShowcase(game->world(), {120, 16, true});
  addHud(game->world());
  const size_t renderers = game->world().system<engine::RenderScene>().renderers().size();
  Series hall;
  Work hallWork;
  for (int i = 0; i < hallFrames + 30; ++i) {
    game->stepFrame();
    run.frame(i >= 30 ? &hall : nullptr);  // the first frames compile the shaders' variants
    if (i == 30 + hallFrames / 2) {
      hallWork = run.work();
      if (!shots.empty()) game->screenshot(shots + "-hall.png");
    }
  }
  const double peakMb = statusMb("VmHWM:");
  const platform::SceneTarget& target = game->renderer().target();

  const auto& names = application.qualityNames();
  std::printf("context: %s\n", game->window().description().c_str());
  std::printf("quality: %d %s (the device's default: %d %s)\n", level, names[size_t(level)].c_str(), deviceDefault,
              names[size_t(deviceDefault)].c_str());
  std::printf("first presented frame: %.0f ms after process start\n", firstFrameMs);
  std::printf("level 10 in play (%s): %zu frames; first %.2f ms, median %.2f ms, p95 %.2f ms; CPU per frame: "
              "drawing thread %.2f ms, all threads %.2f ms\n",
              completed ? "completed" : report.str().c_str(), level10.ms.size(), levelFirstMs, level10.median(),
              level10.p95(), Series::at(level10.mainCpu, 0.5), Series::at(level10.allCpu, 0.5));
  printWork("  a level 10 frame", levelWork);
  std::printf("busy hall: %zu mesh renderers, %d frames: median %.2f ms, p95 %.2f ms; CPU per frame: drawing "
              "thread %.2f ms, all threads %.2f ms\n",
              renderers, hallFrames, hall.median(), hall.p95(), Series::at(hall.mainCpu, 0.5),
              Series::at(hall.allCpu, 0.5));
  printWork("  a hall frame", hallWork);
  std::printf("peak resident memory: %.1f MB after level 10, %.1f MB at the end (GL textures in level 10 %.1f MB, "
              "3D pass buffers %.1f MB)\n",
              levelPeakMb, peakMb, levelTexturesMb, double(target.bytes()) / 1048576.0);
  std::printf(
      "result quality=%d default=%d first=%.1f l10first=%.2f l10median=%.2f l10p95=%.2f l10peak=%.1f hallmedian=%.2f "
      "hallp95=%.2f peak=%.1f l10calls=%zu l10tris=%zu l10fill=%zu l10ui=%.0f hallcalls=%zu halltris=%zu "
      "hallfill=%zu passw=%d passh=%d l10main=%.2f l10all=%.2f hallmain=%.2f hallall=%.2f\n",
      level, deviceDefault, firstFrameMs, levelFirstMs, level10.median(), level10.p95(), levelPeakMb, hall.median(),
      hall.p95(), peakMb, levelWork.drawCalls, levelWork.triangles, levelWork.sceneFill, levelWork.interfaceFill,
      hallWork.drawCalls, hallWork.triangles, hallWork.sceneFill, levelWork.pass.width, levelWork.pass.height,
      Series::at(level10.mainCpu, 0.5), Series::at(level10.allCpu, 0.5), Series::at(hall.mainCpu, 0.5),
      Series::at(hall.allCpu, 0.5));
  game.reset();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return completed ? 0 : 1;
}

// Runs this binary for one level and returns its result line's pairs (empty when it failed).
std::map<std::string, double> runChild(const std::string& quality, int levelFrames, int hallFrames) {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  const std::string lf = std::to_string(levelFrames), hf = std::to_string(hallFrames);
  std::vector<std::string> args = {self, "--quality", quality, "--level-frames", lf, "--hall-frames", hf};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; spawned == 0 && (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
  close(out[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  std::map<std::string, double> result;
  const size_t at = text.rfind("result ");
  if (at == std::string::npos) {
    std::cerr << "checkpoint-desktop-bench: the run at quality " << quality << " gave no result:\n" << text;
    return result;
  }
  std::istringstream pairs(text.substr(at + 7));
  std::string pair;
  while (pairs >> pair)
    if (const size_t eq = pair.find('='); eq != std::string::npos)
      result[pair.substr(0, eq)] = std::stod(pair.substr(eq + 1));
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  int levelFrames = 600, hallFrames = 300, rounds = 1;
  std::string quality, shots;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--level-frames") == 0) levelFrames = std::max(10, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--hall-frames") == 0) hallFrames = std::max(10, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--quality") == 0) quality = argv[i + 1];
    if (std::strcmp(argv[i], "--shots") == 0) shots = argv[i + 1];
  }
  if (!quality.empty())
    return runOne(quality == "default" ? -1 : std::atoi(quality.c_str()), levelFrames, hallFrames, shots);

  std::vector<std::string> levels = {"default"};
  for (int q = 0; q < platform::Application::kQualityLevelCount; ++q) levels.push_back(std::to_string(q));
  std::map<std::string, std::vector<std::map<std::string, double>>> results;
  for (int round = 0; round < rounds; ++round)
    for (const std::string& q : levels) {
      auto r = runChild(q, levelFrames, hallFrames);
      if (r.empty()) return 1;
      results[q].push_back(std::move(r));
    }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("Each figure is the median of %d round(s); frames in ms, memory in MB (VmHWM).\n", rounds);
  std::printf("%-9s %6s | %8s %7s %7s %6s %6s %8s | %7s %7s %6s %6s | %6s %9s %7s | %6s %9s %7s\n", "quality",
              "first", "l10first", "median", "p95", "cpu1", "cpuall", "peak", "hall", "p95", "cpu1", "cpuall", "calls",
              "triangles", "fill/px", "calls", "triangles", "fill/px");
  for (const std::string& q : levels) {
    const auto& runs = results[q];
    const auto figure = [&](const char* key) {
      std::vector<double> v;
      for (const auto& r : runs) v.push_back(r.at(key));
      return median(v);
    };
    const double pass = figure("passw") * figure("passh");
    std::string name = q == "default" ? "default=" + std::to_string(int(figure("quality"))) : q;
    std::printf(
        "%-9s %6.0f | %8.2f %7.2f %7.2f %6.2f %6.1f %8.1f | %7.2f %7.2f %6.2f %6.1f | %6.0f %9.0f %7.2f | %6.0f %9.0f "
        "%7.2f\n",
        name.c_str(), figure("first"), figure("l10first"), figure("l10median"), figure("l10p95"), figure("l10main"),
        figure("l10all"), figure("l10peak"), figure("hallmedian"), figure("hallp95"), figure("hallmain"),
        figure("hallall"), figure("l10calls"), figure("l10tris"), pass > 0 ? figure("l10fill") / pass : 0.0,
        figure("hallcalls"), figure("halltris"), pass > 0 ? figure("hallfill") / pass : 0.0);
  }
  std::printf("(peak: after level 10; cpu1, cpuall: CPU time per frame of the drawing thread and of all threads; "
              "the first calls, triangles and fill are level 10's, the last the hall's; fill/px: fragments shaded per "
              "pixel of the 3D pass)\n");
  return 0;
}
