// Minimal layouts of the pause, level complete and level failed screens: a shade over the level, a panel that
// scales in and out, the buttons and counters the screens' behaviours use.
#include "content/gameplay_screen.h"
#include "content/ui_kit.h"
#include "screens/LevelCompleteMenuUIHandler.h"
#include "screens/LevelFailMenuUIHandler.h"
#include "screens/PauseMenuUIHandler.h"

namespace content {

namespace {

using engine::SceneObject;

// The shade swallows taps meant for the level and the heads-up display beneath; the panel animates in and is the
// screen's DialougRef. Returns the panel, which holds the screen's buttons.
SceneObject& screenPanel(SceneObject& root, game::LevelScreenUIHandler& screen, const char* heading, float x0, float y0,
                         float x1, float y1) {
  makeCanvas(root, kLevelScreenLayer);
  SceneObject& shade = root.addChild("Shade");
  place(shade, 0, 0, 1, 1);
  shade.addComponent<engine::Image>().color = engine::UiColor::rgb(0x000000, 0.55f);
  SceneObject& panel = root.addChild("DialougRef");
  place(panel, x0, y0, x1, y1);
  panel.addComponent<engine::Image>().color = engine::UiColor::rgb(0x1c2a44);
  auto& view = panel.addComponent<engine::AnimatedView>();
  view.showOnEnable = true;
  addLabel(panel, "HeadingText", heading, 0.05f, 0.84f, 0.95f, 0.97f, 64);
  screen.DialougRef = view;
  return panel;
}

void coinCounters(engine::SceneObject& panel, game::ResultScreenUIHandler& screen) {
  screen.CoinsEarned = addLabel(panel, "CoinsEarned", "", 0.08f, 0.46f, 0.92f, 0.56f, 40);
  screen.TotalCoinEarned = addLabel(panel, "TotalCoinEarned", "", 0.08f, 0.34f, 0.92f, 0.44f, 40);
}

// Star display n shows 3 - n stars: Stars counts the wrong decisions of the level.
std::vector<engine::Ref<SceneObject>> starDisplays(SceneObject& panel) {
  SceneObject& group = panel.addChild("Starts");
  place(group, 0.15f, 0.62f, 0.85f, 0.82f);
  static const char* const kNames[] = {"ThreeStars", "TwoStars", "OneStar"};
  std::vector<engine::Ref<SceneObject>> displays;
  for (int n = 0; n < 3; ++n) {
    SceneObject& display = group.addChild(kNames[n]);
    const int stars = 3 - n;
    for (int s = 0; s < stars; ++s) {
      SceneObject& star = display.addChild("Star" + std::to_string(s + 1));
      const float x0 = 0.5f - 0.15f * float(stars) + 0.3f * float(s);
      place(star, x0 + 0.03f, 0.1f, x0 + 0.27f, 0.9f);
      auto& image = star.addComponent<engine::Image>();
      image.color = engine::UiColor::rgb(0xf2c230);
      image.raycastTarget = false;
    }
    display.setActive(false);
    displays.emplace_back(display);
  }
  return displays;
}

}  // namespace

engine::TemplateRef pauseMenu() {
  return engine::makeTemplate("PauseMenu", [](SceneObject& root) {
    auto& screen = root.addComponent<game::PauseMenuUIHandler>();
    SceneObject& panel = screenPanel(root, screen, "Paused", 0.32f, 0.3f, 0.68f, 0.8f);
    screen.ResumeBtn = addButton(panel, "ResumeBtn", "Resume", 0.15f, 0.58f, 0.85f, 0.74f);
    screen.RestartBtn = addButton(panel, "RestartBtn", "Restart", 0.15f, 0.36f, 0.85f, 0.52f);
    screen.HomeBtn = addButton(panel, "HomeBtn", "Home", 0.15f, 0.14f, 0.85f, 0.30f);
  });
}

engine::TemplateRef levelCompleteMenu() {
  return engine::makeTemplate("LevelCompleteMenu", [](SceneObject& root) {
    auto& screen = root.addComponent<game::LevelCompleteMenuUIHandler>();
    SceneObject& panel = screenPanel(root, screen, "Level Complete", 0.25f, 0.15f, 0.75f, 0.85f);
    screen.Starts = starDisplays(panel);
    coinCounters(panel, screen);
    screen.HomeBtn = addButton(panel, "HomeBtn", "Home", 0.05f, 0.07f, 0.32f, 0.24f);
    screen.RestartBtn = addButton(panel, "RestartBtn", "Restart", 0.365f, 0.07f, 0.635f, 0.24f);
    screen.NextBtn = addButton(panel, "NextBtn", "Next", 0.68f, 0.07f, 0.95f, 0.24f);
  });
}

engine::TemplateRef levelFailMenu() {
  return engine::makeTemplate("LevelFailMenu", [](SceneObject& root) {
    auto& screen = root.addComponent<game::LevelFailMenuUIHandler>();
    SceneObject& panel = screenPanel(root, screen, "Level Failed", 0.25f, 0.2f, 0.75f, 0.8f);
    coinCounters(panel, screen);
    screen.HomeBtn = addButton(panel, "HomeBtn", "Home", 0.1f, 0.08f, 0.45f, 0.26f);
    screen.RestartBtn = addButton(panel, "RestartBtn", "Restart", 0.55f, 0.08f, 0.9f, 0.26f);
  });
}

}  // namespace content
