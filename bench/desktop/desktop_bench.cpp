// checkpoint-desktop-bench: the desktop game's start-up, frame time and memory, measured in a real window.
//
//  - first presented frame: from the process's start (the kernel's start time of this process) to the first
//    frame shown on screen, which is the brand video's first frame, going through the same steps as the game
//    (window, renderer, sound, session, start-up scene);
//  - frame time: a busy hall (the showcase with a long queue, many passengers and rails, and a screen of
//    widgets over it) at 1280x720 with multisampling, each frame one logic step plus drawing, finished on the GPU
//    and presented; the median and 95th percentile of `--frames` frames;
//  - peak resident memory of the process at the end.
//
// Run with SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy to measure Mesa's software renderer with no display.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop_runner.h"
#include "content/showcase.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "platform/gles/frame_renderer.h"

namespace {

using steady = std::chrono::steady_clock;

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

// Resident memory now, MB (VmRSS).
double residentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  int samples = 4;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(10, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--samples") == 0) samples = std::max(0, std::atoi(argv[i + 1]));
  }
  const auto data = std::filesystem::temp_directory_path() / ("checkpoint-desktop-bench-" + std::to_string(getpid()));
  platform::WindowConfig window;
  window.samples = samples;
  std::string why;
  auto game = app::DesktopGame::openDriven(data, window, nullptr, &why);
  if (!game) {
    std::cerr << "checkpoint-desktop-bench: " << why << "\n";
    return 1;
  }
  const double openedMb = residentMb();
  game->start();  // the brand video: its first frame is the game's first presented frame
  const double firstFrameMs =
      processAgeMs() -
      std::chrono::duration<double, std::milli>(steady::now() - game->window().firstPresentTime()).count();

  // On into the main scene (the splash loads it after the video), where a level would be built.
  for (int i = 0; i < 60 * 4; ++i) game->stepFrame();
  content::buildShowcase(game->world(), {120, 16, true});
  addHud(game->world());
  const double startedMb = residentMb();
  const size_t renderers = game->world().system<engine::RenderScene>().renderers().size();
  std::vector<double> times, logic, draw;
  times.reserve(size_t(frames));
  auto since = [](steady::time_point t) {
    return std::chrono::duration<double, std::milli>(steady::now() - t).count();
  };
  for (int i = 0; i < frames + 30; ++i) {
    const auto t0 = steady::now();
    game->pumpEvents();
    game->stepFrame();
    const double logicMs = since(t0);
    const auto t1 = steady::now();
    game->renderer().draw(game->world(), &game->router(), nullptr);
    game->window().finish();
    const double drawMs = since(t1);
    game->window().present();
    if (i >= 30) {  // the first frames warm the caches and compile the shaders' variants
      times.push_back(since(t0));
      logic.push_back(logicMs);
      draw.push_back(drawMs);
    }
  }
  for (auto* v : {&times, &logic, &draw}) std::sort(v->begin(), v->end());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("context: %s\n", game->window().description().c_str());
  std::printf("first presented frame: %.0f ms after process start\n", firstFrameMs);
  std::printf("busy hall: %zu mesh renderers, %d frames at %dx%d, %dx multisampling\n", renderers, frames,
              game->window().drawableWidth(), game->window().drawableHeight(), game->window().samples());
  std::printf("frame (logic + draw + present): median %.2f ms, p95 %.2f ms, max %.2f ms\n", times[times.size() / 2],
              times[times.size() * 95 / 100], times.back());
  std::printf("  of which logic: median %.2f ms; drawing until the GPU is done: median %.2f ms\n",
              logic[logic.size() / 2], draw[draw.size() / 2]);
  const auto& stats = game->renderer().scene().stats();
  std::printf("drawn %zu of %zu, %zu draw calls in the 3D pass\n", stats.drawn, stats.renderers, stats.drawCalls);
  std::printf(
      "peak resident memory: %.1f MB (window, renderer and sound open: %.1f MB; after the brand video and "
      "the main scene: %.1f MB; at the end: %.1f MB)\n",
      double(usage.ru_maxrss) / 1024.0, openedMb, startedMb, residentMb());
  game.reset();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return 0;
}
