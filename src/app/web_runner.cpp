#include "app/web_runner.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "content/showcase.h"
#include "engine/ui/rect_layout.h"
#include "platform/application.h"
#include "platform/gles/debug_overlay.h"
#include "platform/gles/dialog_overlay.h"
#include "platform/gles/frame_renderer.h"
#include "platform/gles/pointer_router.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/links.h"
#include "platform/quality.h"
#include "platform/web/web_audio_output.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_input.h"
#include "platform/web/web_movie_player.h"

namespace app {

namespace {

using steady = std::chrono::steady_clock;

double millisecondsSince(steady::time_point start) {
  return std::chrono::duration<double, std::milli>(steady::now() - start).count();
}

// The processor's cores as the browser reports them (navigator.hardwareConcurrency; 0 where it says nothing): a
// software renderer fills its pixels on all of them.
EM_JS(int, checkpoint_cores, (), {
  return (typeof navigator !== "undefined" && navigator.hardwareConcurrency) | 0;
});

// New tabs, as phone browsers open them; the opener is kept from the page it opens.
EM_JS(void, checkpoint_open_tab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

// When the first frame was drawn (performance.now(), milliseconds since the page started), for the budgets.
EM_JS(void, checkpoint_mark_first_frame, (), {
  Module["checkpointFirstFrameMs"] = performance.now();
  if (Module["onFirstFrame"]) Module["onFirstFrame"]();
});

EM_JS(void, checkpoint_show_ended, (), {
  if (Module["onGameEnded"]) Module["onGameEnded"]();
});

}  // namespace

std::unique_ptr<WebGame> WebGame::open(SessionConfig config, int quality, std::string* why) {
  std::unique_ptr<WebGame> g(new WebGame);
  g->canvas_ = platform::WebCanvas::open(why);
  if (!g->canvas_) return nullptr;
  g->renderer_ = platform::FrameRenderer::create(*g->canvas_, why);
  if (!g->renderer_) return nullptr;
  g->audio_ = std::make_unique<platform::WebAudioOutput>();
  g->movie_ = std::make_unique<platform::WebMoviePlayer>();
  config.deviceAudio = g->audio_.get();
  config.moviePlayer = g->movie_.get();
  g->session_ = std::make_unique<Session>(config);
  engine::World& w = g->session_->world();
  g->audio_->openDevice(w.log());
  // The device's level, chosen anew at every start as on the desktop (never stored), from the same rule: the
  // renderer's name, the drawing buffer in device pixels and the cores a software renderer would fill with.
  platform::Application& application = g->session_->application();
  const platform::WebCanvas& canvas = *g->canvas_;
  const int width = canvas.drawableWidth(), height = canvas.drawableHeight(), cores = checkpoint_cores();
  application.setQualityLevel(
      quality >= 0 ? quality : platform::defaultQualityLevel(canvas.rendererName(), width, height, std::max(cores, 1)));
  w.log().info("Browser: " + canvas.description() +
               (g->audio_->open() ? ", sound " + g->audio_->deviceDescription() : ", no sound") + "; quality " +
               application.qualityNames()[size_t(application.qualityLevel())] + (quality >= 0 ? " as asked" : "") +
               " for a " + platform::rendererClassName(platform::classifyRenderer(canvas.rendererName())) + " at " +
               std::to_string(width) + "x" + std::to_string(height) + " with " + std::to_string(cores) + " cores");
  g->debug_ = std::make_unique<platform::DebugOverlay>(w.log());
  g->router_ = std::make_unique<platform::PointerRouter>(w, &g->session_->dialogs(), g->renderer_->font());
  WebGame* game = g.get();
  g->input_ = std::make_unique<platform::WebInput>(
      *g->canvas_, *g->router_, w.input(), g->debug_.get(), [game] { return game->held(); },
      [game] { game->openLinks(); });
  g->automation_ = std::make_unique<Automation>(*g->session_);
  return g;
}

WebGame::~WebGame() = default;

void WebGame::start() { session_->start(); }

bool WebGame::held() const { return movie_->playing(); }

void WebGame::openLinks() {
  // The session's application checked each link already; the same rules again, right where it leaves the game.
  for (const std::string& url : session_->application().drainLinks())
    if (platform::isOpenableLink(url)) checkpoint_open_tab(url.c_str());
}

void WebGame::draw() {
  const auto start = steady::now();
  renderer_->draw(session_->world(), router_.get(), debug_->visible() ? debug_.get() : nullptr);
  lastDrawMs_ = millisecondsSince(start);
  debug_->recordFrame(lastLogicMs_, lastDrawMs_);
  if (!drewFirst_) {
    drewFirst_ = true;
    checkpoint_mark_first_frame();
  }
}

bool WebGame::frame() {
  if (quit_) return false;
  input_->poll();
  if (held()) {
    wasHeld_ = true;
    return true;
  }
  if (wasHeld_) {
    wasHeld_ = false;
    pacer_.restart();  // the video's time is not the game's
  }
  engine::World& w = session_->world();
  const auto step = [&] {
    const auto start = steady::now();
    w.stepFrame();
    lastLogicMs_ = millisecondsSince(start);
  };
  // A logic frame that starts the brand video ends the run: the game waits for it from there.
  const auto stop = [&] { return w.quitRequested() || held(); };
  pacer_.runDue(step, stop);
  openLinks();
  if (w.quitRequested()) {
    quit_ = true;
    session_->quit();
    checkpoint_show_ended();
    return false;
  }
  if (!held()) draw();
  return true;
}

std::string WebGame::request(const std::string& line) {
  nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
  const auto rectReply = [&](engine::Rect game) {
    const engine::Rect css = canvas_->toCss(game);
    return nlohmann::json{{"ok", true}, {"rect", {css.min.x, css.min.y, css.max.x, css.max.y}}}.dump();
  };
  if (r.is_object() && r.value("op", "") == "rect") {
    const std::string name = r.value("target", "");
    const std::vector<engine::SceneObject*> found = session_->world().findAll(name, true);
    if (found.size() != 1)
      return nlohmann::json{{"ok", false}, {"error", std::to_string(found.size()) + " active objects named " + name}}
          .dump();
    return rectReply(engine::screenRectOf(*found[0], canvas_->gameArea().size()));
  }
  if (r.is_object() && r.value("op", "") == "dialogButton") {
    const auto open = session_->dialogs().open();
    if (open.empty()) return R"({"ok":false,"error":"no dialog is open"})";
    const auto layout = platform::layoutDialog(open.back(), canvas_->gameArea().size(), renderer_->font());
    const std::string title = r.value("button", "");
    for (size_t i = 0; i < open.back().buttons.size() && i < layout.buttons.size(); ++i)
      if (open.back().buttons[i] == title) return rectReply(layout.buttons[i]);
    return R"({"ok":false,"error":"the dialog has no such button"})";
  }
  if (r.is_object() && r.value("op", "") == "showcase") {
    // The renderer's busy hall (content/showcase.h), for the budget script's frame rate.
    content::ShowcaseOptions options;
    options.passengers = r.value("passengers", 120);
    options.queueLanes = r.value("lanes", 16);
    content::buildShowcase(session_->world(), options);
    return R"({"ok":true})";
  }
  if (r.is_object() && r.value("op", "") == "quality") {
    // The settings screen's choice without its screen: the level from the next frame on (the budget script
    // measures each level in one page).
    platform::Application& application = session_->application();
    if (!r.contains("level") || !r["level"].is_number_integer())
      return R"({"ok":false,"error":"quality needs an integer level"})";
    application.setQualityLevel(r["level"].get<int>());
    return nlohmann::json{{"ok", true}, {"level", application.qualityLevel()}}.dump();
  }
  if (r.is_object() && r.value("op", "") == "frameTimes") {
    // What the debug overlay records: the last logic frame and the last drawn frame, in milliseconds.
    // With what the last frame drew (the debug overlay's figures), for the budget script's profile.
    const platform::RenderCounters c = renderer_->counters();
    return nlohmann::json{{"ok", true},          {"logicMs", lastLogicMs_}, {"drawMs", lastDrawMs_},
                          {"drawn", c.drawn},    {"drawCalls", c.drawCalls}, {"triangles", c.triangles},
                          {"blobs", c.blobs},    {"quality", c.quality}}
        .dump();
  }
  return automation_->handleLine(line);
}

}  // namespace app
