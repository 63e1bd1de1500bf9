#include "screens/LevelSelectionUIHandler.h"

#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "engine/audio/audio_source.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/widgets.h"
#include "screens/MenuScreen.h"

namespace game {

void LevelSelectionUIHandler::onCreated() {
  // The router unlocks the buttons it is handed here; each new screen replaces the last one's.
  MenuHandler& router = *MenuHandler::menuHandler;
  router.LevelSelectionUI = object().getComponentInChildren<LevelSelectionUIHandler>(true);
  router.Levels = Levels;
}

void LevelSelectionUIHandler::onFirstFrame() {
  BackBtn->addListener([this] {
    SoundManager::ButtonClick();
    CloseMenuScreen(*this);
  });
  startSequence("CheckLevelsUnlockedState", CheckLevelsUnlockedState());
  MenuHandler::menuHandler->InitLevelSelection();
}

void LevelSelectionUIHandler::PlayLevel(int Level) {
  GameConstants::CurrentLevel = Level;
  MenuHandler::menuHandler->StartGameplay();
  object().root().destroy();
}

void LevelSelectionUIHandler::UnlockNextLevel() {
  GameConstants::TotalLevelsUnlocked += 1;
  GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
  MenuHandler::menuHandler->InitLevelSelection();
  const int unlocked = GameConstants::TotalLevelsUnlocked;
  if (unlocked < 1 || unlocked > GameConstants::TotalLevelsInGame) return;
  Announce("Level " + std::to_string(unlocked) + " unlocked!");
  if (UnlockSound && UnlockSound->object().activeInHierarchy()) UnlockSound->play();
  // The tile comes forward as it opens.
  if (size_t(unlocked - 1) < Levels.size() && Levels[size_t(unlocked - 1)]) {
    engine::SceneObject& tile = Levels[size_t(unlocked - 1)]->object();
    tile.setLocalScale({1.25f, 1.25f, 1.0f});
    world().system<engine::TweenSystem>().scaleTo(tile, engine::Vec3::one(), 0.4, engine::Ease::BackOut);
  }
}

void LevelSelectionUIHandler::LockedLevelTapped(int Level) {
  if (Level < 0 || size_t(Level) >= Levels.size() || !Levels[size_t(Level)]) return;
  if (LockedSound && LockedSound->object().activeInHierarchy()) LockedSound->play();
  Announce(Level == 0 ? std::string("This level is locked.")
                      : "Complete level " + std::to_string(Level) + " to unlock level " + std::to_string(Level + 1) +
                            ", or watch a video.");
  startSequence("Shake", Shake(Levels[size_t(Level)]->object()));
}

void LevelSelectionUIHandler::Announce(const std::string& text) {
  if (NoticeText) NoticeText->setText(text);
  if (!Notice) return;
  Notice->setActive(true);
  startSequence("HideNotice", HideNotice(++notices_));
}

engine::Sequence LevelSelectionUIHandler::HideNotice(uint64_t serial) {
  co_await engine::waitSeconds(kNoticeSeconds);
  // A later notice keeps the line up for its own time.
  if (serial == notices_ && Notice) Notice->setActive(false);
}

engine::Sequence LevelSelectionUIHandler::Shake(engine::Ref<engine::SceneObject> tile) {
  // Side to side, dying away over a third of a second: "no".
  auto* layout = tile ? tile->getComponent<engine::RectLayout>() : nullptr;
  if (!layout) co_return;
  const engine::Vec2 home = layout->anchoredPosition();
  const float offsets[] = {-24, 20, -14, 9, -4, 0};
  for (const float dx : offsets) {
    if (!tile) co_return;
    layout->setAnchoredPosition({home.x + dx, home.y});
    co_await engine::waitSeconds(0.05);
  }
  if (tile) layout->setAnchoredPosition(home);
}

engine::Sequence LevelSelectionUIHandler::CheckLevelsUnlockedState() {
  // Exactly the number of levels, as the game has it: a count carried one past it by finishing the last level
  // with Next (11) keeps the button.
  auto allUnlocked = [] {
    return GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked) ==
           GameConstants::TotalLevelsInGame;
  };
  co_await engine::waitUntil(allUnlocked);
  RewardedBtn->object().setActive(false);
}

}  // namespace game
