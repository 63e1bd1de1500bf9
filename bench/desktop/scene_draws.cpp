// checkpoint-scene-draws: what the 3D pass draws in the game's own scenes, as a player reaches them: the main
// menu, the character stage with each officer, level 1's desk with a passenger at it and its jail view, level 5's
// desk with a car at it. For each: mesh renderers in the world, those drawn (in view), and the 3D pass's draw
// calls, which the renderer keeps to one per unit mesh, texture pair and winding (docs/architecture.md).
//
// Run with SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy where there is no display; the window is 1280x720.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "app/desktop_runner.h"
#include "core/GameConstants.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "gameplay/PlayerView.h"
#include "platform/gles/frame_renderer.h"
#include "platform/headless/headless_dialogs.h"

namespace {

namespace fs = std::filesystem;

class Visit {
 public:
  explicit Visit(app::DesktopGame& game) : game_(game) {}

  void seconds(double s) {
    for (int i = 0; i < int(s * 60 + 0.5); ++i) game_.stepFrame();
  }
  // Clicks the active button of that name; false (and a line on stderr) when there is none.
  bool click(const char* name) {
    engine::SceneObject* o = game_.world().find(name);
    auto* button = o && o->activeInHierarchy() ? o->getComponent<engine::Button>() : nullptr;
    if (!button || !button->click()) {
      std::cerr << "checkpoint-scene-draws: no button '" << name << "' to click\n";
      return false;
    }
    return true;
  }
  bool waitFor(const char* name, double timeout = 30) {
    for (int i = 0; i < int(timeout * 60); ++i) {
      engine::SceneObject* o = game_.world().find(name);
      if (o && o->activeInHierarchy()) return true;
      game_.stepFrame();
    }
    std::cerr << "checkpoint-scene-draws: '" << name << "' never showed\n";
    return false;
  }
  // From the main menu into a level, as a player goes: Play, the level's button, its opening.
  bool playLevel(const char* levelButton) {
    if (!click("PlayBtn")) return false;
    seconds(1.5);
    if (!click(levelButton)) return false;
    seconds(6);
    return true;
  }
  void report(const std::string& what) {
    game_.renderer().draw(game_.world(), &game_.router(), nullptr);
    const auto& s = game_.renderer().scene().stats();
    std::printf("%-34s %5zu renderers, %5zu drawn, %3zu draw calls\n", what.c_str(), s.renderers, s.drawn, s.drawCalls);
  }

 private:
  app::DesktopGame& game_;
};

// A new game on a data folder of its own, past the brand video and the consent dialog, at the main menu.
std::unique_ptr<app::DesktopGame> openAtMainMenu(const fs::path& data, int levelsUnlocked) {
  platform::WindowConfig window;
  window.width = 1280;
  window.height = 720;
  std::string why;
  auto game = app::DesktopGame::openDriven(data, window, nullptr, &why);
  if (!game) {
    std::cerr << "checkpoint-scene-draws: " << why << "\n";
    return nullptr;
  }
  game->session().prefs().setInt(game::GameConstants::LevelsUnlockedPrefs, levelsUnlocked);
  game->start();
  Visit(*game).seconds(4);
  game->session().dialogs().pressTopmost("Ok");
  Visit(*game).seconds(0.5);
  return game;
}

}  // namespace

int main() {
  const fs::path data = fs::temp_directory_path() / ("checkpoint-scene-draws-" + std::to_string(::getpid()));
  bool ok = true;
  {
    auto game = openAtMainMenu(data / "stage", 1);
    if (!game) return 1;
    Visit v(*game);
    v.report("main menu");
    ok &= v.click("CharacterSelectionBtn");
    v.seconds(1);
    for (int i = 0; i < 6; ++i) {
      v.report("character stage, officer " + std::to_string(i + 1));
      engine::SceneObject* right = game->world().find("RightBtn");
      if (!right || !right->activeInHierarchy()) break;
      ok &= v.click("RightBtn");
      v.seconds(0.5);
    }
  }
  {
    auto game = openAtMainMenu(data / "level1", 1);
    if (!game) return 1;
    Visit v(*game);
    ok &= v.playLevel("Level1");
    v.report("level 1, the desk before Next");
    ok &= v.click("NextBtn") && v.waitFor("DocScanBtn") && v.click("DocScanBtn");
    v.seconds(0.5);
    v.report("level 1, a passenger at the desk");
    ok &= v.click("ArrestBtn");
    v.seconds(2.5);
    v.report("level 1, the jail view");
  }
  {
    auto game = openAtMainMenu(data / "level5", 5);
    if (!game) return 1;
    Visit v(*game);
    ok &= v.playLevel("Level5") && v.click("NextBtn");
    v.seconds(10);
    // The car stops beside the desk, outside the resting view: the player turns to its driver.
    engine::SceneObject* driver = game->world().find("Driver");
    auto* view = game->world().find("PlayerView");
    auto* look = view ? view->getComponent<game::PlayerView>() : nullptr;
    ok &= driver && look && look->LookAtPoint(driver->position());
    v.seconds(0.1);
    v.report("level 5, a car at the desk");
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  return ok ? 0 : 1;
}
