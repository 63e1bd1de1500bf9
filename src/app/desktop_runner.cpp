#include "app/desktop_runner.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include "app/automation.h"
#include "app/frame_pacer.h"
#include "app/headless_runner.h"
#include "content/content.h"
#include "platform/gles/debug_overlay.h"
#include "platform/desktop/desktop_movie_player.h"
#include "platform/desktop/event_pump.h"
#include "platform/gles/frame_renderer.h"
#include "platform/desktop/mixer_audio_output.h"
#include "platform/gles/png_writer.h"
#include "platform/gles/pointer_router.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/quality.h"
#include "platform/xdg_link_opener.h"

namespace app {

namespace {

using steady = std::chrono::steady_clock;

double millisecondsSince(steady::time_point start) {
  return std::chrono::duration<double, std::milli>(steady::now() - start).count();
}

// Lines of a stream read on their own thread, so that the window keeps drawing and answering events while a
// driver takes its time. The state is shared with the thread, which may outlive the loop when the window is
// closed while it waits for a line that never comes (it then ends with the process).
struct LineQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::string> lines;
  bool ended = false;
};

}  // namespace

std::unique_ptr<DesktopGame> DesktopGame::open(SessionConfig config, const platform::WindowConfig& windowConfig,
                                               platform::DesktopWindow::Failure* windowFailure, std::string* why) {
  std::unique_ptr<DesktopGame> g(new DesktopGame);
  platform::DesktopWindow::Failure failure = platform::DesktopWindow::Failure::None;
  g->window_ = platform::DesktopWindow::open(windowConfig, &failure, why);
  if (windowFailure) *windowFailure = failure;
  if (!g->window_) return nullptr;
  g->renderer_ = platform::FrameRenderer::create(*g->window_, why);
  if (!g->renderer_) return nullptr;
  g->audio_ = std::make_unique<platform::MixerAudioOutput>();
  g->movie_ = std::make_unique<platform::DesktopMoviePlayer>(*g->window_, g->renderer_->painter());
  config.deviceAudio = g->audio_.get();
  config.moviePlayer = g->movie_.get();
  g->session_ = std::make_unique<Session>(config);
  engine::World& w = g->session_->world();
  for (const std::string& warning : g->renderer_->fontWarnings()) w.log().warning(warning);
  g->audio_->openDevice(w.log());
  // The clips are deferred; with a device they are made now, so that no first play waits for synthesis.
  if (g->audio_->open()) content::prepareSounds();
  // The device's quality level, chosen anew at every start (it is never stored); the settings screen's choice
  // replaces it for the rest of the run.
  auto& app = g->session_->application();
  const int width = g->window_->drawableWidth(), height = g->window_->drawableHeight();
  app.setQualityLevel(windowConfig.quality >= 0 ? windowConfig.quality
                                                : platform::defaultQualityLevel(g->window_->renderer(), width, height));
  w.log().info("Desktop: " + g->window_->description() + ", video driver " + g->window_->videoDriver() +
               (g->audio_->open() ? ", sound " + g->audio_->deviceDescription() : ", no sound") + "; quality " +
               app.qualityNames()[size_t(app.qualityLevel())] +
               (windowConfig.quality >= 0 ? " as asked" : "") + " for a " +
               platform::rendererClassName(platform::classifyRenderer(g->window_->renderer())) + " at " +
               std::to_string(width) + "x" + std::to_string(height));
  g->debug_ = std::make_unique<platform::DebugOverlay>(w.log());
  g->router_ = std::make_unique<platform::PointerRouter>(w, &g->session_->dialogs(), g->renderer_->font());
  g->router_->setScreenSize(g->window_->gameArea().size());
  g->pump_ = std::make_unique<platform::EventPump>(*g->window_, *g->router_, w.input(), g->debug_.get());
  return g;
}

std::unique_ptr<DesktopGame> DesktopGame::openDriven(const std::filesystem::path& dataDir,
                                                     platform::WindowConfig window,
                                                     platform::DesktopWindow::Failure* windowFailure, std::string* why,
                                                     std::filesystem::path moviesDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  SessionConfig config;
  config.dataDir = dataDir;
  config.logToStderr = false;
  config.moviesDir = std::move(moviesDir);
  window.vsync = false;
  return open(config, window, windowFailure, why);
}

DesktopGame::~DesktopGame() = default;

void DesktopGame::start() {
  session_->start();
  if (movie_->quitRequested()) windowClosed_ = true;
}

bool DesktopGame::pumpEvents() {
  if (!pump_->pump()) windowClosed_ = true;
  return !windowClosed_;
}

void DesktopGame::stepFrame() {
  const auto start = steady::now();
  session_->world().stepFrame();
  lastLogicMs_ = millisecondsSince(start);
}

void DesktopGame::draw() {
  const auto start = steady::now();
  renderer_->draw(session_->world(), router_.get(), debug_->visible() ? debug_.get() : nullptr);
  debug_->recordFrame(lastLogicMs_, millisecondsSince(start));
}

void DesktopGame::present() {
  draw();
  window_->present();
}

std::string DesktopGame::screenshot(const std::string& path) {
  draw();
  const std::vector<std::uint8_t> pixels = window_->readPixels();
  window_->present();
  std::string why;
  if (!platform::writePng(path, window_->drawableWidth(), window_->drawableHeight(), pixels, &why))
    return "cannot write '" + path + "': " + why;
  return "";
}

void DesktopGame::openRequestedLinks() {
  std::vector<std::string> urls = session_->application().drainLinks();
  if (urls.empty()) return;
  if (!links_) links_ = std::make_unique<platform::XdgLinkOpener>(session_->world().log());
  for (const std::string& url : urls) links_->open(url);
}

bool DesktopGame::shouldQuit() { return windowClosed_ || session_->world().quitRequested(); }

void DesktopGame::runPaced() {
  FramePacer pacer;
  const auto step = [this] { stepFrame(); };
  const auto quit = [this] { return shouldQuit(); };
  while (pumpEvents() && !shouldQuit()) {
    pacer.runDue(step, quit);
    openRequestedLinks();
    present();
    // With vertical sync the swap has waited already; without it, wait for the next logic frame here.
    if (steady::now() < pacer.next()) std::this_thread::sleep_until(pacer.next());
  }
  session_->quit();
}

void DesktopGame::runControl(std::istream& in, std::ostream& out) {
  Automation automation(*session_);
  automation.setScreenshotProvider([this](const std::string& path) { return screenshot(path); });
  auto queue = std::make_shared<LineQueue>();
  std::thread reader([queue, &in] {
    std::string line;
    while (std::getline(in, line)) {
      std::lock_guard lock(queue->mutex);
      queue->lines.push_back(std::move(line));
      queue->ready.notify_one();
    }
    std::lock_guard lock(queue->mutex);
    queue->ended = true;
    queue->ready.notify_one();
  });
  present();
  auto lastDrawn = steady::now();
  while (pumpEvents() && !automation.quitRequested() && !session_->world().quitRequested()) {
    std::string line;
    bool have = false, ended = false;
    {
      std::unique_lock lock(queue->mutex);
      queue->ready.wait_for(lock, std::chrono::milliseconds(15), [&] { return !queue->lines.empty() || queue->ended; });
      if (!queue->lines.empty()) {
        line = std::move(queue->lines.front());
        queue->lines.pop_front();
        have = true;
      } else {
        ended = queue->ended;
      }
    }
    if (ended) break;
    if (have) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank lines are not requests
      out << automation.handleLine(line) << '\n';
      out.flush();
    }
    // Drawn at most 30 times a second: a driver's burst of requests is not held up by drawing each one, and the
    // window shows the state within a frame of the last request (a screenshot draws its own frame).
    if (millisecondsSince(lastDrawn) > 33) {
      present();
      lastDrawn = steady::now();
    }
  }
  bool finished = false;
  {
    std::lock_guard lock(queue->mutex);
    finished = queue->ended;
  }
  if (finished)
    reader.join();
  else
    reader.detach();  // blocked on input that no one will send; the process ends it
  session_->quit();
}

int runDesktop(const Options& options) {
  // The same checks and settings as headless: product name, data directory, network, ads.
  int exitCode = 0;
  const std::optional<SessionConfig> config = sessionConfig(options, exitCode);
  if (!config) return exitCode;
  std::string error;
  platform::WindowConfig window;
  window.title = options.productName;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.quality = options.quality;
  // Stepped frames are drawn as fast as requests come; waiting for the screen would only slow a driver down.
  window.vsync = !options.control;
  platform::DesktopWindow::Failure failure = platform::DesktopWindow::Failure::None;
  auto game = DesktopGame::open(*config, window, &failure, &error);
  if (!game) {
    if (failure == platform::DesktopWindow::Failure::NoDisplay)
      std::cerr << "checkpoint: no display found (" << error << "); run it headless with 'checkpoint --headless' "
                << "(add --control to drive it, see docs/automation.md)\n";
    else
      std::cerr << "checkpoint: cannot open the game window: " << error << "\n";
    return 1;
  }
  if (!recordingStarted(game->session())) return 1;
  game->start();
  if (options.control)
    game->runControl(std::cin, std::cout);
  else
    game->runPaced();
  return 0;
}

}  // namespace app
