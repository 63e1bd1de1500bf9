// checkpoint-screenshots OUTDIR [--quality N] [WxH ...]: draws the renderer's showcase hall and the widgets as
// OUTDIR/NAME.png, and for each size given the debug overlay over level 1's desk as OUTDIR/WxH/debug_overlay.png.
// The screens and the moments of play come from the game itself under --control (tools/screenshots.sh, which
// runs this too). Run it with SDL_VIDEODRIVER=offscreen where there is no display.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/desktop_runner.h"
#include "content/showcase.h"
#include "engine/ui/widgets.h"
#include "platform/gles/debug_overlay.h"
#include "platform/gles/pointer_router.h"
#include "platform/headless/headless_dialogs.h"

namespace {

namespace fs = std::filesystem;

// Set by main while it reads the arguments, before a game is opened, and read by openGame, so one
// level holds for the whole run.
int quality = -1;  // --quality N: every picture at that level; else the device's

// Each caller passes its own data directory, so one picture's game doesn't start from what another
// left behind. The reason for a failure is printed here, and main only has to test for null and
// exit with 1.
std::unique_ptr<app::DesktopGame> openGame(const fs::path& data, int width, int height) {
  platform::WindowConfig window;
  window.quality = quality;
  window.width = width;
  window.height = height;
  std::string why;
  auto game = app::DesktopGame::openDriven(data, window, nullptr, &why);
  if (!game) std::cerr << "checkpoint-screenshots: " << why << "\n";
  return game;
}

// An empty string from screenshot means success, otherwise it is the error text. The path goes to
// stdout only once the picture is written, and failures go to stderr.
bool shoot(app::DesktopGame& game, const fs::path& file) {
  const std::string problem = game.screenshot(file.string());
  if (!problem.empty()) {
    std::cerr << "checkpoint-screenshots: " << problem << "\n";
    return false;
  }
  std::cout << file.string() << "\n";
  return true;
}

// A canvas with one of each widget, in each look the renderer gives it.
void buildWidgetGallery(engine::World& world) {
  // The object names matter beyond this function: main looks up PressedBtn and
  // GraphicsSettingsDropDown by name to aim the pointer.
  world.instantiate(engine::makeTemplate("WidgetGallery", [](engine::SceneObject& root) {
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.setReferenceResolution({1920, 1080});
    // Corners are fractions of the parent, not pixels, so 0, 0, 1, 1 covers it and the gallery
    // follows the window's shape.
    auto place = [](engine::SceneObject& o, float x0, float y0, float x1, float y1) {
      auto& l = o.addComponent<engine::RectLayout>();
      l.anchorMin = {x0, y0};
      l.anchorMax = {x1, y1};
    };
    // Returns the label so that a caller can still change it, as the two toggles do with the
    // alignment.
    auto label = [&](engine::SceneObject& parent, const char* name, const char* text, float x0, float y0, float x1,
                     float y1, float size, engine::UiColor colour = engine::UiColor::white()) {
      engine::SceneObject& o = parent.addChild(name);
      place(o, x0, y0, x1, y1);
      auto& l = o.addComponent<engine::Label>();
      l.setText(text);
      l.fontSize = size;
      l.color = colour;
      return &l;
    };
    engine::SceneObject& panel = root.addChild("Panel");
    place(panel, 0.08f, 0.08f, 0.92f, 0.92f);
    panel.addComponent<engine::Image>().color = engine::UiColor::rgb(0x1E2A3C, 0.92f);
    label(panel, "Title", "<b>Settings</b>", 0.05f, 0.84f, 0.95f, 0.97f, 64);
    label(panel, "Rich", "Passengers today: <color=#FFD34D><b>12</b></color>  <i>wanted:</i> <color=red>1</color>",
          0.05f, 0.72f, 0.95f, 0.82f, 40);
    // One row: the vertical band is fixed and only the horizontal span varies. The three buttons
    // are each 0.27 wide with gaps of 0.045, for example 0.05 to 0.32, then 0.365 to 0.635.
    auto button = [&](const char* name, const char* caption, float x0, float x1, engine::UiColor colour,
                      bool interactable) {
      engine::SceneObject& o = panel.addChild(name);
      place(o, x0, 0.52f, x1, 0.66f);
      o.addComponent<engine::Image>().color = colour;
      o.addComponent<engine::Button>().setInteractable(interactable);
      label(o, "Text", caption, 0, 0, 1, 1, 44);
    };
    button("PlayBtn", "Play", 0.05f, 0.32f, engine::UiColor::rgb(0x2FA84F), true);
    // Same colour as LockedBtn below, so any difference between the two in the picture comes from
    // their state. This one looks pressed only while main holds the pointer down on it.
    button("PressedBtn", "Pressed", 0.365f, 0.635f, engine::UiColor::rgb(0x2A66D9), true);
    button("LockedBtn", "Locked", 0.68f, 0.95f, engine::UiColor::rgb(0x2A66D9), false);
    label(panel, "SoundLabel", "Sound", 0.05f, 0.38f, 0.25f, 0.48f, 40);
    engine::SceneObject& slider = panel.addChild("SoundSlider");
    place(slider, 0.27f, 0.38f, 0.95f, 0.48f);
    slider.addComponent<engine::Slider>().setValueWithoutNotify(0.65f);
    engine::SceneObject& toggleOn = panel.addChild("PostProcessingToggle");
    place(toggleOn, 0.05f, 0.24f, 0.45f, 0.34f);
    toggleOn.addComponent<engine::Toggle>().setIsOnWithoutNotify(true);
    auto* text = label(toggleOn, "Label", "Post-processing", 0.2f, 0, 1, 1, 40);
    text->alignment = engine::TextAlignment::Left;
    engine::SceneObject& toggleOff = panel.addChild("VibrationToggle");
    place(toggleOff, 0.5f, 0.24f, 0.9f, 0.34f);
    toggleOff.addComponent<engine::Toggle>();
    text = label(toggleOff, "Label", "Vibration", 0.2f, 0, 1, 1, 40);
    text->alignment = engine::TextAlignment::Left;
    engine::SceneObject& dropdown = panel.addChild("GraphicsSettingsDropDown");
    place(dropdown, 0.05f, 0.06f, 0.45f, 0.17f);
    auto& d = dropdown.addComponent<engine::Dropdown>();
    d.options = {"Low", "Medium", "High"};
    d.setValueWithoutNotify(2);
    engine::SceneObject& bar = panel.addChild("ProgressBar");
    place(bar, 0.5f, 0.09f, 0.95f, 0.14f);
    auto& progress = bar.addComponent<engine::ProgressIndicator>();
    progress.fillColor = engine::UiColor::rgb(0x2FA84F);
    progress.jumpTo(0.7f);
  }));
}

// Clicks the active button of that name as a player's tap would; false when there is none.
bool clickNamed(app::DesktopGame& game, const char* name) {
  engine::SceneObject* o = game.world().find(name);
  auto* button = o ? o->getComponent<engine::Button>() : nullptr;
  if (!button || !button->click()) {
    std::cerr << "checkpoint-screenshots: no button '" << name << "' to click\n";
    return false;
  }
  return true;
}

// In game area coordinates, as the pointer router is given them. A missing object yields a default
// Vec2 without any message, so a renamed widget shows up only in the picture.
engine::Vec2 centreOf(app::DesktopGame& game, const char* name) {
  engine::SceneObject* o = game.world().find(name);
  return o ? engine::screenRectOf(*o, game.window().gameArea().size()).center() : engine::Vec2{};
}

}  // namespace

// Exits with 2 on bad arguments, and with 1 when a game can't be opened or any click or picture
// failed.
int main(int argc, char** argv) {
  std::vector<std::pair<int, int>> sizes;
  bool usage = argc < 2;
  for (int i = 2; i < argc && !usage; ++i) {
    const std::string arg = argv[i];
    int w = 0, h = 0;
    // Catches anything after the height: "1280x720" converts two fields and is accepted,
    // "1280x720p" converts three and is refused.
    char tail = 0;
    if (arg == "--quality" && i + 1 < argc) {
      quality = std::atoi(argv[++i]);
      usage = quality < 0 || quality > 5;
    } else if (std::sscanf(arg.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0) {
      sizes.emplace_back(w, h);
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::cerr << "usage: checkpoint-screenshots OUTDIR [--quality 0-5] [WxH ...]\n";
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  // The process id keeps runs going on at the same time out of each other's data.
  const fs::path data = fs::temp_directory_path() / ("checkpoint-screenshots-" + std::to_string(::getpid()));
  fs::create_directories(data);
  bool ok = true;
  for (auto [w, h] : sizes) {
    // The debug overlay over level 1's desk, a first start played as a player goes: the terms accepted, Play,
    // level 1, its introduction's Start, the first passenger called.
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    auto game = openGame(data / size, w, h);
    if (!game) return 1;
    game->start();
    // Counts frames rather than waiting on a clock, 60 to the second: run(1.5) steps 90 frames,
    // run(4) steps 240.
    auto run = [&](double seconds) {
      for (int i = 0; i < int(seconds * 60); ++i) game->stepFrame();
    };
    run(2);
    game->session().dialogs().pressTopmost("Ok");
    run(4);
    // The order is the path through the screens: each button is reached through the click before
    // it, and the frames run in between give the next screen time to come up.
    for (const char* button : {"PlayBtn", "Level1", "IntroStartBtn", "NextBtn"}) {
      // A failed click is remembered in ok but doesn't stop the sequence, so the picture is still
      // taken and shows where play got stuck.
      ok &= clickNamed(*game, button);
      // Compared as a std::string, since two const char* would compare addresses and not text.
      run(button == std::string("PlayBtn") ? 1.5 : 4);
    }
    game->debugOverlay().toggle();
    // Only draws, with no stepFrame, so the moment of play stays as it was.
    for (int i = 0; i < 5; ++i) game->present();  // frame times are averaged over the frames drawn
    fs::create_directories(out / size);
    ok &= shoot(*game, out / size / "debug_overlay.png");
  }
  {
    // The game lives in this block, so it is destroyed before the next one opens. start() is not
    // called here: the showcase is built straight into the world.
    auto game = openGame(data / "hall", 1280, 720);
    if (!game) return 1;
    content::buildShowcase(game->world());
    game->stepFrame();
    ok &= shoot(*game, out / "showcase_hall.png");
  }
  {
    auto game = openGame(data / "widgets", 1280, 720);
    if (!game) return 1;
    content::buildShowcase(game->world(), {6, 3, true});
    buildWidgetGallery(game->world());
    game->stepFrame();
    // Still held down while the picture is taken, which is what gives the button its pressed look.
    game->router().pointerDown(centreOf(*game, "PressedBtn"));
    ok &= shoot(*game, out / "widgets.png");
    // Let go in the corner, well off the button, whose left edge lies at about 0.39 of the canvas
    // width (0.08 + 0.365 * 0.84).
    game->router().pointerUp({0, 0});
    const engine::Vec2 field = centreOf(*game, "GraphicsSettingsDropDown");
    // Down and up at the same point make a tap, which opens the list for the second picture.
    game->router().pointerDown(field);
    game->router().pointerUp(field);
    ok &= shoot(*game, out / "widgets_dropdown_open.png");
  }
  // A narrower and a wider shape than the canvas's 16:9 reference, to show how hall and widgets
  // adapt. The file name also serves as the data directory's name.
  for (auto [w, h, name] : {std::tuple{960, 720, "showcase_4x3.png"}, std::tuple{1600, 720, "showcase_20x9.png"}}) {
    auto game = openGame(data / name, w, h);
    if (!game) return 1;
    content::buildShowcase(game->world());
    buildWidgetGallery(game->world());
    game->stepFrame();
    ok &= shoot(*game, out / name);
  }
  // With an error_code remove_all reports failure instead of throwing, so leftover temporary files
  // don't change the exit status.
  std::error_code ec;
  fs::remove_all(data, ec);
  return ok ? 0 : 1;
}
