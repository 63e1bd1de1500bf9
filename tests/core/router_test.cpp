// The screen router: main menu and gameplay screens, the level buttons, the music that goes with each.
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"

using game::GameConstants;
using game::MenuHandler;
using State = game::GameManager::GameState;

namespace {

// Checks the screen router in a game already at its main menu: which screens it builds and
// removes, and which state, flag and music go with them. State, music and the new screen are
// checked right after a call, while the removal of the old screen and the end of the loading cover
// are checked after further frames. Level unlocking is tested apart from the real selection
// screen, on hand-built buttons and a count written to the preferences.
class RouterTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    runToMainMenu();
    session().audio().drainStarted();
  }
  MenuHandler& router() { return *MenuHandler::menuHandler; }

  // Ten locked level buttons, each with a caption (child 0) and a lock overlay (child 1), as the level
  // selection screen holds them.
  std::vector<engine::Ref<engine::Button>> makeLevelButtons() {
    std::vector<engine::Ref<engine::Button>> buttons;
    engine::SceneObject& panel = world().createObject("Levels");
    for (int i = 0; i < 10; ++i) {
      engine::SceneObject& b = panel.addChild("Level" + std::to_string(i + 1));
      // The order of these two calls matters: the unlock test finds the lock overlay by index, as
      // child 1.
      b.addChild("Text");
      b.addChild("Lock");
      auto& button = b.addComponent<engine::Button>();
      // Starts locked, so a button found open later was opened by InitLevelSelection.
      button.setInteractable(false);
      buttons.emplace_back(button);
    }
    return buttons;
  }
};

struct UnlockCase {
  int stored;    // -1: key absent
  int unlocked;  // buttons made interactable
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class UnlockLevels : public RouterTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockLevels, InitLevelSelectionUnlocksTheStoredCountCappedAtTheLevels) {
  // A stored value of -1 writes nothing, which leaves the router to fall back on its default of
  // one unlocked level.
  if (GetParam().stored >= 0) session().prefs().setInt("UnlockedLevel", GetParam().stored);
  auto buttons = makeLevelButtons();
  router().Levels = buttons;
  router().InitLevelSelection();
  for (int i = 0; i < 10; ++i) {
    // Indexes start at 0, so a stored 4 opens buttons 0 to 3, named Level1 to Level4.
    const bool open = i < GetParam().unlocked;
    EXPECT_EQ(buttons[size_t(i)]->interactable(), open) << "level " << i;
    EXPECT_EQ(buttons[size_t(i)]->object().child(1).activeSelf(), !open) << "lock of level " << i;
  }
  // Only the buttons are capped, not the count: a stored 11 opens all ten buttons and still reads
  // 11 here.
  EXPECT_EQ(GameConstants::TotalLevelsUnlocked, GetParam().stored >= 0 ? GetParam().stored : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, UnlockLevels,
                         ::testing::Values(UnlockCase{-1, 1}, UnlockCase{1, 1}, UnlockCase{4, 4}, UnlockCase{10, 10},
                                           UnlockCase{11, 10}));

TEST_F(RouterTest, DisplayMainMenuTwiceBuildsTwoMenusAndKeepsTheNewer) {
  // The second display, despite the single call: SetUp has already brought up the first menu.
  router().DisplayMainMenu();
  auto menus = world().findAll("MainMenuCanvas", true);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(router().SpawnedMainMenu.get(), menus[1]);
  EXPECT_EQ(activeCount("Loading-Screen"), 1u);
}

TEST_F(RouterTest, StartGameplayCoversTheChangeRemovesTheMenuAndPlaysQuietGameplayMusic) {
  session().prefs().setFloat("MusicLevel", 0.8f);  // the stored volume is not applied here
  // Taken before the change, so that the old menu can be followed whatever the router does with
  // its own field.
  engine::Ref<engine::SceneObject> menu = router().SpawnedMainMenu;
  router().StartGameplay();
  EXPECT_EQ(activeCount("Loading-Screen"), 1u);
  EXPECT_EQ(game::GameManager::gameManager->CurrentState, State::Gameplay);
  EXPECT_TRUE(router().SpawnedGameplay.alive());
  auto sounds = session().audio().drainStarted();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clip, "gameplay_music");
  EXPECT_FLOAT_EQ(game::SoundManager::soundManager->GameMusicAudioSource->volume(), 0.25f);
  runFrames(1);
  EXPECT_FALSE(menu.alive());
  // Being in the Gameplay state is not enough: the flag stays down until the loading screen
  // closes.
  EXPECT_FALSE(GameConstants::isInGameplay);
  runSeconds(3);  // the loading screen closes in Gameplay: a level has been entered
  EXPECT_TRUE(GameConstants::isInGameplay);
  EXPECT_FALSE(game::GameManager::gameManager->isLoading);
}

TEST_F(RouterTest, BackToMainMenuRemovesTheGameplayScreenAndRestartsMenuMusicAtFullVolume) {
  router().StartGameplay();
  // Four seconds outlast the three-second loading cover, so the way back starts from a level
  // already entered.
  runSeconds(4);
  engine::Ref<engine::SceneObject> gameplay = router().SpawnedGameplay;
  // Discards the gameplay music, leaving the menu music as the one sound counted below.
  session().audio().drainStarted();
  router().DisplayMainMenu();
  runFrames(1);
  EXPECT_FALSE(gameplay.alive());
  EXPECT_EQ(game::GameManager::gameManager->CurrentState, State::MainMenu);
  auto sounds = session().audio().drainStarted();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clip, "menu_music");
  // Gameplay left the shared music source at 0.25, so the return to the menu has to raise the
  // volume as well as change the clip.
  EXPECT_FLOAT_EQ(game::SoundManager::soundManager->GameMusicAudioSource->volume(), 1.0f);
}

}  // namespace
