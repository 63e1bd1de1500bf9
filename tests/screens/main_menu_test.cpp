// The main menu: the screens its buttons open and the states they enter, the sound switch, the buttons that only
// click, and the back-to-menu interstitial asked for once per return from a level.
#include <gtest/gtest.h>

#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "engine/audio/audio_system.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"
#include "screens/screen_fixture.h"

namespace {

using testing_support::ScreenTest;
using State = game::GameManager::GameState;

struct ScreenCase {
  const char* button;  // on the main menu
  const char* screen;  // the template's root
  State opened;        // the state while it is open
  const char* leave;   // the button that closes it
  bool replacesMenu;   // character selection removes the menu and builds a new one when it closes
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.button; }

class MenuScreens : public ScreenTest, public ::testing::WithParamInterface<ScreenCase> {};

// Every row of the state table that starts or ends on the main menu, with what the player sees on the way.
TEST_P(MenuScreens, OpenEnterItsStateAndBackReturnsToTheMainMenu) {
  const ScreenCase& c = GetParam();
  engine::Ref<engine::SceneObject> menu = game::MenuHandler::menuHandler->SpawnedMainMenu;
  click(c.button);
  EXPECT_EQ(state(), c.opened);
  EXPECT_EQ(previousState(), State::MainMenu);
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  EXPECT_EQ(activeCount(c.screen), 1u);
  runFrames(1);
  EXPECT_EQ(menu.alive(), !c.replacesMenu);

  click(c.leave);
  EXPECT_EQ(state(), State::MainMenu);
  EXPECT_EQ(previousState(), c.opened);
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});  // no music change, whichever way the menu comes back
  runFrames(1);
  EXPECT_EQ(activeCount(c.screen), 0u);
  EXPECT_EQ(activeCount("MainMenuCanvas"), 1u);
  EXPECT_EQ(activeCount("Loading-Screen"), 0u);
  if (!c.replacesMenu) {
    EXPECT_TRUE(menu.alive());  // never hidden, simply uncovered
  }
  EXPECT_TRUE(game::MenuHandler::menuHandler->SpawnedMainMenu.alive());
  runSeconds(4);
  EXPECT_TRUE(adRequests().empty());  // none of these states asks for an interstitial, nor does a rebuilt menu
  // The menu that is back works: its buttons were armed again.
  click("ShopBtn");
  EXPECT_EQ(state(), State::Shop);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuScreens,
                         ::testing::Values(ScreenCase{"PlayBtn", "LevelSelection", State::LevelSelection, "BackBtn",
                                                      false},
                                           ScreenCase{"SettingsBtn", "Settings", State::GameSettings, "BackBtn", false},
                                           ScreenCase{"ShopBtn", "Shop", State::Shop, "BackBtn", false},
                                           ScreenCase{"CharacterSelectionBtn", "CharacterSelection",
                                                      State::CharacterSelection, "BackBtn", true}));

TEST_F(ScreenTest, SoundSwitchPausesEverySourceAndShowsTheOtherButton) {
  auto& audio = world().system<engine::AudioSystem>();
  click("SoundOnBtn");
  EXPECT_TRUE(audio.paused());
  EXPECT_TRUE(session().audio().listenerPaused());
  EXPECT_FALSE(active("SoundOnBtn"));
  EXPECT_TRUE(active("SoundOffBtn"));
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  // Silence carries into play: the level's music starts held silent.
  open("PlayBtn");
  click("Level1");
  EXPECT_TRUE(audio.paused());
  EXPECT_TRUE(session().audio().listenerPaused());
  game::MenuHandler::menuHandler->DisplayMainMenu();
  runSeconds(4);
  EXPECT_TRUE(audio.paused());
  // A new menu shows the template's button; pressing it silences again (a no-op), pressing the other plays.
  EXPECT_TRUE(active("SoundOnBtn"));
  click("SoundOnBtn");
  click("SoundOffBtn");
  EXPECT_FALSE(audio.paused());
  EXPECT_TRUE(active("SoundOnBtn"));
  EXPECT_FALSE(active("SoundOffBtn"));
}

TEST_F(ScreenTest, SilenceLastsForTheRunOnly) {
  click("SoundOnBtn");
  restart();
  runToMainMenu();
  EXPECT_FALSE(world().system<engine::AudioSystem>().paused());
}

// Beyond the click, the scene binds the advertising manager's rate dialog and the brand's developer page.
TEST_F(ScreenTest, RateOpensTheRateDialogAndMoreAppsTheBrandsPage) {
  click("RateUsBtn");
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  EXPECT_EQ(state(), State::MainMenu);
  EXPECT_TRUE(session().application().drainLinks().empty());
  ASSERT_FALSE(session().dialogs().open().empty());
  EXPECT_EQ(session().dialogs().open().back().title, "Rate Us");
  click("MoreAppsBtn");
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  EXPECT_EQ(state(), State::MainMenu);
  EXPECT_EQ(session().application().drainLinks(),
            std::vector<std::string>{"https://apps.example.com/store/apps/developer?id=Tarnwick%20Games&hl=en"});
}

// The back-to-menu interstitial: asked for once after a level, when the loading cover of the new menu has gone;
// never at start-up.
TEST_F(ScreenTest, BackToMenuInterstitialOncePerReturnFromALevel) {
  EXPECT_TRUE(adRequests().empty());  // start-up (cleared by the fixture, checked by the next lines too)
  EXPECT_FALSE(game::GameConstants::isInGameplay);
  open("PlayBtn");
  click("Level1");
  runSeconds(3.5);  // the level's loading screen closes in Gameplay
  ASSERT_TRUE(game::GameConstants::isInGameplay);
  adRequests().clear();
  game::MenuHandler::menuHandler->DisplayMainMenu();  // what every Home button ends with
  runSeconds(2.9);
  EXPECT_TRUE(adRequests().empty()) << "asked while the loading screen still covers the menu";
  runSeconds(0.3);
  EXPECT_EQ(adRequests(), std::vector<std::string>{"ShowBackToMenuAd"});
  EXPECT_FALSE(game::GameConstants::isInGameplay);
  // Opening and closing the other screens, character selection's rebuilt menu included, asks for nothing more.
  for (const char* button : {"PlayBtn", "ShopBtn", "SettingsBtn", "CharacterSelectionBtn"}) {
    open(button);
    click("BackBtn");
    runSeconds(1);
  }
  EXPECT_EQ(adRequests().size(), 1u);
}

}  // namespace
