// Level selection: back top-left, coins top-right, the ten level tiles in two rows of five under the title, each
// locked in the template (not interactable, its lock overlay shown as child 1: a shade with a lock in the corner),
// and the rewarded-video button that unlocks one more level at the bottom, a button's height above the banner.
#include "content/content.h"
#include "content/menu_kit.h"
#include "engine/audio/audio.h"
#include "content/menu_screens.h"
#include "core/GameConstants.h"
#include "screens/LevelSelectionUIHandler.h"

namespace content {

namespace {

// Ten levels in two rows of five: the rows fit a 20:9 phone's height between the title and the rewarded-video
// button over the banner, and the columns a 4:3 tablet's width.
constexpr int kColumns = 5;
constexpr int kRows = 2;
constexpr engine::Vec2 kLevelButton{180, 170};
constexpr engine::Vec2 kGap{56, 40};
// Under the title: back and title take the top 160 units.
constexpr float kGridTop = 190;

engine::Button& addLevelButton(engine::SceneObject& grid, int index, game::LevelSelectionUIHandler& screen) {
  const int column = index % kColumns, row = index / kColumns;
  const float x = (float(column) - float(kColumns - 1) / 2) * (kLevelButton.x + kGap.x);
  const float y = (float(kRows - 1) / 2 - float(row)) * (kLevelButton.y + kGap.y);
  engine::Button& button = addMenuButton(grid, "Level" + std::to_string(index + 1), std::to_string(index + 1),
                                         centred({x, y}, kLevelButton), palette::kSecondary, 80);
  button.setInteractable(false);
  // Child 1, as the router expects: a shade over the whole tile with its corners, and a lock on it, shown while
  // the level is locked.
  engine::SceneObject& lock = button.object().addChild("Lock");
  place(lock, 0, 0, 1, 1);
  auto& shade = lock.addComponent<engine::Image>();
  shade.color = engine::UiColor::rgb(0x050a16, 0.62f);
  shade.cornerRadius = platform::style::kButtonCorner * std::min(kLevelButton.x, kLevelButton.y);
  shade.raycastTarget = false;
  // The lock in the tile's top-right corner, clear of the level's number under the shade.
  addIcon(lock, "LockIcon", "lock", "Locked", centred({58, 50}, {48, 48}), palette::kMutedText);
  // The lock takes the taps the locked button refuses: the tile shakes and says what unlocks it.
  const engine::Ref<game::LevelSelectionUIHandler> handler(screen);
  lock.addComponent<engine::Button>().addListener([handler, index] {
    if (handler) handler->LockedLevelTapped(index);
  });
  return button;
}

}  // namespace

engine::TemplateRef levelSelectionScreen() {
  return engine::makeTemplate("LevelSelection", [](engine::SceneObject& root) {
    auto& screen = root.addComponent<game::LevelSelectionUIHandler>();
    screen.BackBtn = addScreenFrame(root, "Select Level");
    addCoinCounter(root);

    engine::SceneObject& grid = root.addChild("LevelGrid");
    const engine::Vec2 size{kColumns * kLevelButton.x + (kColumns - 1) * kGap.x,
                            kRows * kLevelButton.y + (kRows - 1) * kGap.y};
    place(grid, {{0.5f, 1}, {0, -(kGridTop + size.y / 2)}, size});
    const engine::Ref<game::LevelSelectionUIHandler> handler(screen);
    for (int i = 0; i < game::GameConstants::TotalLevelsInGame; ++i) {
      engine::Button& button = addLevelButton(grid, i, screen);
      button.addListener([handler, i] {
        if (handler) handler->PlayLevel(i);
      });
      screen.Levels.emplace_back(button);
    }

    // A toast over the title, for a moment: no screen shape has a free band for it below, and over the grid it
    // would hide the tile that shakes or opens. Opaque, so that the title does not show through; between the
    // back button and the coins on a 4:3 screen.
    const engine::UiColor opaqueBar{palette::kBar.r, palette::kBar.g, palette::kBar.b, 1};
    auto& notice = addPanel(root, "Notice", topCentre({900, 110}), opaqueBar);
    notice.raycastTarget = false;
    screen.Notice = notice.object();
    screen.NoticeText = addLabel(notice.object(), "NoticeText", "", 0, 0, 1, 1, 30);
    notice.object().setActive(false);
    const engine::GameClips& clips = gameClips();
    screen.UnlockSound = root.addChild("UnlockSound").addComponent<engine::AudioSource>();
    screen.UnlockSound->setClip(clips.unlock);
    screen.LockedSound = root.addChild("LockedSound").addComponent<engine::AudioSource>();
    screen.LockedSound->setClip(clips.locked);

    screen.RewardedBtn = addRewardedButton(root, "Watch a video: unlock the next level",
                                           aboveBanner(bottomCentre({820, 120})), "UnlockNextLevel", [handler] {
                                             if (handler) handler->UnlockNextLevel();
                                           });
  });
}

}  // namespace content
