// checkpoint.js: the game as the page's module. The page passes its command line (index.html turns the address's
// query into flags); the game then runs on the browser's animation frames until it quits.
#include <emscripten.h>

#include <iostream>
#include <memory>

#include "app/headless_runner.h"
#include "app/options.h"
#include "app/web_runner.h"

namespace {

std::unique_ptr<app::WebGame> game;

// The page says why instead of showing a black canvas.
EM_JS(void, checkpoint_start_failed, (const char* why), {
  if (Module["onStartFailed"]) Module["onStartFailed"](UTF8ToString(why));
});

void animationFrame(void*) {
  if (game && !game->frame()) emscripten_cancel_main_loop();
}

}  // namespace

// The page's tests (smoke test, budgets) ask the running game through here; see web_runner.h.
extern "C" EMSCRIPTEN_KEEPALIVE const char* checkpoint_request(const char* line) {
  static std::string reply;
  reply = game ? game->request(line) : R"({"ok":false,"error":"the game is not running"})";
  return reply.c_str();
}

int main(int argc, char** argv) {
  int exitCode = 0;
  auto options = app::parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  // The module's own file system: preferences live in the browser's IndexedDB under this directory's store
  // name; the rest (analytics, user reports) only for as long as the page is open.
  if (options->dataDir.empty()) options->dataDir = "/data";
  const auto config = app::sessionConfig(*options, exitCode);
  if (!config) return exitCode;
  std::string why;
  game = app::WebGame::open(*config, options->quality, &why);
  if (!game) {
    std::cerr << "checkpoint: cannot start the game in this browser: " << why << "\n";
    checkpoint_start_failed(why.c_str());
    return 1;
  }
  game->start();
  emscripten_set_main_loop_arg(animationFrame, nullptr, 0, false);
  return 0;
}
