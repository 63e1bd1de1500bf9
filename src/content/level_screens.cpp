// The pause, level complete and level failed screens, laid out as the menus are (content::Pin, menu_kit): the
// level dimmed behind a shade that takes its taps, and a card of fixed size in the middle of the screen above the
// banner that scales in, with the heading on a band across its top.
//
//   Paused:          Resume (the main action, green), Restart, Home, stacked.
//   Level Complete:  three star slots with the stars earned lit, a line saying what they stand for, the coins
//                    earned and the new balance counting up, then Home, Restart and Next (green) in a row.
//   Level Failed:    why the level was lost, the consolation coins and the balance, then Home and Restart (green).
//
// The buttons and counters are direct children of the card ("DialougRef"), the star displays children of
// "Starts", each named after what it shows; the screens' behaviours get them through their fields.
#include "content/gameplay_screen.h"
#include "content/menu_kit.h"
#include "screens/LevelCompleteMenuUIHandler.h"
#include "screens/LevelFailMenuUIHandler.h"
#include "screens/PauseMenuUIHandler.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::UiColor;
using engine::Vec2;

constexpr float kBandHeight = 120;
constexpr Vec2 kButton{320, 130};
constexpr UiColor kLostRed = UiColor::rgb(0xff6b5e);

// The card's point at `y` from its centre (reference units, up positive).
Pin onCard(float x, float y, Vec2 size) { return centred({x, y}, size); }

// Canvas, shade and the card with its heading; returns the card, which holds the screen's buttons.
SceneObject& screenCard(SceneObject& root, game::LevelScreenUIHandler& screen, std::string heading, Vec2 size,
                        UiColor headingColour) {
  makeCanvas(root, kLevelScreenLayer);
  engine::AnimatedView& view = addDialogFrame(root, size);
  screen.DialougRef = view;
  SceneObject& card = view.object();
  addCardHeading(card, size, kBandHeight, std::move(heading), headingColour);
  return card;
}

// The two counters, one row each with a coin before it: the reward counted up, then the balance.
void coinCounters(SceneObject& card, game::ResultScreenUIHandler& screen, float y) {
  auto row = [&](const char* name, float rowY) -> engine::Label& {
    addCoin(card, onCard(-350, rowY, {60, 60}), std::string(name) + "Coin");
    auto& label = addLabel(card, name, "", onCard(60, rowY, {700, 70}), 44);
    label.alignment = engine::TextAlignment::Left;
    return label;
  };
  screen.CoinsEarned = row("CoinsEarned", y);
  screen.TotalCoinEarned = row("TotalCoinEarned", y - 75);
}

// One star: gold when earned, a dark slot of the same shape when not.
void starSlot(SceneObject& display, int number, float x, float size, bool earned) {
  addIcon(display, "Star" + std::to_string(number), "star", earned ? "*" : "",
          {{0.5f, 1}, {x, -(10 + size / 2)}, {size, size}}, earned ? palette::kCoin : UiColor::rgb(0x34466e));
}

// Starts[n] is the display for n wrong decisions: three stars lit for none, two for one, one for two. All off;
// the screen switches on the one the level earned.
std::vector<engine::Ref<SceneObject>> starDisplays(SceneObject& card, float top) {
  SceneObject& group = card.addChild("Starts");
  place(group, {{0.5f, 1}, {0, -(top + 105)}, {760, 210}});
  struct Display {
    const char* name;
    const char* caption;
  };
  static const Display kDisplays[] = {
      {"ThreeStars", "No wrong decisions"}, {"TwoStars", "1 wrong decision"}, {"OneStar", "2 wrong decisions"}};
  std::vector<engine::Ref<SceneObject>> displays;
  for (int n = 0; n < 3; ++n) {
    SceneObject& display = group.addChild(kDisplays[n].name);
    place(display, 0, 0, 1, 1);
    const int lit = 3 - n;
    // The middle star larger and higher, as result screens show them.
    starSlot(display, 1, -200, 120, lit >= 1);
    starSlot(display, 2, 0, 150, lit >= 2);
    starSlot(display, 3, 200, 120, lit >= 3);
    auto& caption = addLabel(display, "StarsText", kDisplays[n].caption, {{0.5f, 0}, {0, 22}, {740, 46}}, 34);
    caption.color = palette::kMutedText;
    display.setActive(false);
    displays.emplace_back(display);
  }
  return displays;
}

}  // namespace

engine::TemplateRef pauseMenu() {
  return engine::makeTemplate("PauseMenu", [](SceneObject& root) {
    auto& screen = root.addComponent<game::PauseMenuUIHandler>();
    SceneObject& card = screenCard(root, screen, "Paused", {720, 660}, palette::kText);
    const Vec2 wide{480, 130};
    screen.ResumeBtn =
        addMenuButton(card, "ResumeBtn", "Resume", onCard(0, 85, wide), palette::kPrimary, 52, "play_arrow");
    screen.RestartBtn =
        addMenuButton(card, "RestartBtn", "Restart", onCard(0, -65, wide), palette::kSecondary, 48, "replay");
    screen.HomeBtn = addMenuButton(card, "HomeBtn", "Home", onCard(0, -215, wide), palette::kSecondary, 48, "home");
  });
}

engine::TemplateRef levelCompleteMenu() {
  return engine::makeTemplate("LevelCompleteMenu", [](SceneObject& root) {
    auto& screen = root.addComponent<game::LevelCompleteMenuUIHandler>();
    // Low enough to fit above the banner and its clear space on a 20:9 phone, the shortest shape.
    const Vec2 size{1200, 680};
    SceneObject& card = screenCard(root, screen, "Level Complete", size, palette::kHeading);
    screen.Starts = starDisplays(card, kBandHeight);
    coinCounters(card, screen, -40);
    const float row = -size.y / 2 + kEdge + kButton.y / 2;
    screen.HomeBtn =
        addMenuButton(card, "HomeBtn", "Home", onCard(-380, row, kButton), palette::kSecondary, 44, "home");
    screen.RestartBtn =
        addMenuButton(card, "RestartBtn", "Restart", onCard(0, row, kButton), palette::kSecondary, 44, "replay");
    screen.NextBtn =
        addMenuButton(card, "NextBtn", "Next", onCard(380, row, kButton), palette::kPrimary, 48, "skip_next");
  });
}

engine::TemplateRef levelFailMenu() {
  return engine::makeTemplate("LevelFailMenu", [](SceneObject& root) {
    auto& screen = root.addComponent<game::LevelFailMenuUIHandler>();
    const Vec2 size{1100, 660};
    SceneObject& card = screenCard(root, screen, "Level Failed", size, kLostRed);
    // The desk fails a level only for its wrong decisions.
    auto& reason = addLabel(card, "ReasonText", "Too many wrong decisions", onCard(0, 135, {900, 70}), 44);
    reason.color = palette::kMutedText;
    coinCounters(card, screen, 40);
    const float row = -size.y / 2 + kEdge + kButton.y / 2;
    const Vec2 wide{360, 130};
    screen.HomeBtn = addMenuButton(card, "HomeBtn", "Home", onCard(-220, row, wide), palette::kSecondary, 48, "home");
    screen.RestartBtn =
        addMenuButton(card, "RestartBtn", "Restart", onCard(220, row, wide), palette::kPrimary, 52, "replay");
  });
}

}  // namespace content
