// The pause, level complete and level failed screens, laid out as the menus are (content::Pin, menu_kit): the
// level dimmed behind a shade that takes its taps, and a card of fixed size in the middle of the screen above the
// banner that scales in, with the heading on a band across its top.
//
//   Paused:          Resume (the main action, green), Restart, Home, stacked.
//   Level Complete:  on the left three star slots with the stars earned lit, a line saying what they stand for,
//                    the coins earned and the new balance counting up; on the right the level unlocked, if any,
//                    and the debrief (each wrong decision and what gave it away); Home, Restart and Next (green)
//                    in a row along the bottom.
//   Level Failed:    on the left why the level was lost, the consolation coins and the balance; on the right the
//                    debrief; Home and Restart (green) along the bottom.
//
// The buttons and counters are direct children of the card ("DialougRef"), the star displays children of
// "Starts", each named after what it shows; the screens' behaviours get them through their fields.
#include "content/content.h"
#include "content/gameplay_screen.h"
#include "content/menu_kit.h"
#include "engine/audio/audio.h"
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

// The two counters, one row each with a coin before it: the reward counted up, then the balance; `x` is the
// middle of their column.
void coinCounters(SceneObject& card, game::ResultScreenUIHandler& screen, float x, float y) {
  auto row = [&](const char* name, float rowY) -> engine::Label& {
    addCoin(card, onCard(x - 310, rowY, {56, 56}), std::string(name) + "Coin");
    auto& label = addLabel(card, name, "", onCard(x + 40, rowY, {620, 70}), 44);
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
std::vector<engine::Ref<SceneObject>> starDisplays(SceneObject& card, float x, float top) {
  SceneObject& group = card.addChild("Starts");
  place(group, {{0.5f, 1}, {x, -(top + 105)}, {700, 210}});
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

// The right-hand column of a result card: a heading and the debrief's lines under it, in the band between the
// card's heading and its row of buttons. Returns the column's top, under its heading.
void debriefColumn(SceneObject& card, game::ResultScreenUIHandler& screen, Vec2 cardSize, float top, float x,
                   float width) {
  const float bottom = -cardSize.y / 2 + kEdge + kButton.y + 30;
  const float height = cardSize.y / 2 - top - bottom;
  auto& panel = addPanel(card, "Debrief", onCard(x, cardSize.y / 2 - top - height / 2, {width, height}), palette::kBar);
  panel.raycastTarget = false;
  auto& heading = addLabel(panel.object(), "DebriefHeading", "Debrief", {{0.5f, 1}, {0, -38}, {width - 40, 52}}, 36);
  heading.color = palette::kMutedText;
  constexpr float kFont = 28;
  const engine::Vec2 box{width - 50, height - 100};
  screen.DebriefText = addLabel(panel.object(), "DebriefText", "", {{0.5f, 1}, {0, -(75 + box.y / 2)}, box}, kFont);
  screen.DebriefText->alignment = engine::TextAlignment::Left;
  // The interface font's average width and line height (about 0.6 and 1.2 of its size), with a little room.
  screen.DebriefLineChars = int(box.x / (0.62f * kFont));
  screen.DebriefRows = int(box.y / (1.2f * kFont));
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
    // Wide enough for two columns on a 4:3 tablet, the narrowest shape; low enough to fit above the banner and its
    // clear space on a 20:9 phone, the shortest.
    const Vec2 size{1560, 680};
    constexpr float kLeft = -390, kRight = 390, kColumn = 700;
    SceneObject& card = screenCard(root, screen, "Level Complete", size, palette::kHeading);
    screen.Starts = starDisplays(card, kLeft, kBandHeight);
    coinCounters(card, screen, kLeft, -40);
    // The news of an unlock sits on the band's lower edge over the right-hand column.
    screen.UnlockText = addLabel(card, "UnlockText", "", onCard(kRight, size.y / 2 - kBandHeight - 45, {kColumn, 60}), 40);
    screen.UnlockText->color = palette::kCoin;
    debriefColumn(card, screen, size, kBandHeight + 80, kRight, kColumn);
    screen.UnlockSound = root.addChild("UnlockSound").addComponent<engine::AudioSource>();
    screen.UnlockSound->setClip(gameClips().unlock);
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
    const Vec2 size{1560, 660};
    constexpr float kLeft = -390, kRight = 390, kColumn = 700;
    SceneObject& card = screenCard(root, screen, "Level Failed", size, kLostRed);
    // The desk fails a level only for its wrong decisions.
    auto& reason = addLabel(card, "ReasonText", "Too many wrong decisions", onCard(kLeft, 135, {kColumn, 70}), 44);
    reason.color = palette::kMutedText;
    coinCounters(card, screen, kLeft, 40);
    debriefColumn(card, screen, size, kBandHeight + 20, kRight, kColumn);
    const float row = -size.y / 2 + kEdge + kButton.y / 2;
    const Vec2 wide{360, 130};
    screen.HomeBtn = addMenuButton(card, "HomeBtn", "Home", onCard(-220, row, wide), palette::kSecondary, 48, "home");
    screen.RestartBtn =
        addMenuButton(card, "RestartBtn", "Restart", onCard(220, row, wide), palette::kPrimary, 52, "replay");
  });
}

}  // namespace content
