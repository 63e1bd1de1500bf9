// The back key (Escape, a phone's back button, the browser's back) on the menus: it closes the screen that is
// open, exactly as its back button would, and on the main menu it asks whether to leave the game, once per
// press. Only the topmost screen hears a press: closing a screen never also reaches the main menu beneath, and
// nothing hears it while the loading cover is up.
#include <gtest/gtest.h>

#include "platform/headless/headless_dialogs.h"
#include "screens/screen_fixture.h"

namespace {

using testing_support::ScreenTest;

class BackKey : public ScreenTest {
 protected:
  void pressBack() {
    EXPECT_TRUE(ask({{"op", "key"}, {"key", "escape"}, {"action", "press"}})["ok"]);
    // Down in the first frame, up in the second: the driver's frames, which release the key.
    EXPECT_TRUE(ask({{"op", "step"}, {"frames", 2}})["ok"]);
  }
  size_t exitDialogs() {
    size_t n = 0;
    for (const auto& d : session().dialogs().open()) n += d.title == "Exit Game";
    return n;
  }
};

struct ScreenCase {
  const char* name;
  const char* button;  // the main menu's button that opens it
  const char* root;    // the screen's root object
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class BackKeyClosesTheScreen : public BackKey, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BackKeyClosesTheScreen, AsItsBackButtonWouldAndNothingElse) {
  const ScreenCase& c = GetParam();
  open(c.button);
  runSeconds(0.5);
  ASSERT_TRUE(active(c.root));
  sounds();
  adRequests().clear();
  pressBack();
  EXPECT_FALSE(active(c.root)) << "the back key closes the screen";
  EXPECT_EQ(state(), State::MainMenu);
  EXPECT_TRUE(active("MainMenuCanvas")) << "the main menu is there again";
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"}) << "the click of its back button, once";
  EXPECT_EQ(exitDialogs(), 0u) << "the press that closed the screen did not reach the main menu";
  EXPECT_TRUE(adRequests().empty());
  // The next press is the main menu's.
  pressBack();
  EXPECT_EQ(exitDialogs(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Screens, BackKeyClosesTheScreen,
                         ::testing::Values(ScreenCase{"LevelSelection", "PlayBtn", "LevelSelection"},
                                           ScreenCase{"Shop", "ShopBtn", "Shop"},
                                           ScreenCase{"Settings", "SettingsBtn", "Settings"},
                                           ScreenCase{"Officers", "CharacterSelectionBtn", "CharacterSelection"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BackKey, OnTheMainMenuAsksWhetherToLeaveOncePerDialog) {
  adRequests().clear();
  pressBack();
  ASSERT_EQ(exitDialogs(), 1u);
  EXPECT_EQ(adRequests(), std::vector<std::string>{"ShowOtherAreasAd"}) << "the exit dialog's interstitial attempt";
  // Pressed again while the dialog is open (a headless game hands the key to the game): still one dialog.
  pressBack();
  EXPECT_EQ(exitDialogs(), 1u);
  ASSERT_TRUE(session().dialogs().pressTopmost("No"));
  pressBack();
  EXPECT_EQ(exitDialogs(), 1u) << "after No, the next press asks again";
  EXPECT_EQ(adRequests().size(), 2u);
}

TEST_F(BackKey, NothingHearsItWhileTheLoadingCoverIsUp) {
  open("PlayBtn");
  open("Level1");
  runSeconds(4);
  ASSERT_TRUE(ask({{"op", "click"}, {"target", "PauseBtn"}})["ok"]);
  runSeconds(1);
  ASSERT_TRUE(ask({{"op", "click"}, {"target", "HomeBtn"}})["ok"]);
  runSeconds(1.2);  // the pause card closed; the Home path's covers are up over the new main menu
  ASSERT_TRUE(active("Loading-Screen"));
  ASSERT_TRUE(active("MainMenuCanvas"));
  pressBack();
  EXPECT_EQ(exitDialogs(), 0u) << "the main menu under the cover did not hear the key";
  runSeconds(3.5);
  ASSERT_FALSE(active("Loading-Screen"));
  pressBack();
  EXPECT_EQ(exitDialogs(), 1u) << "once the cover is gone the main menu hears it";
}

TEST_F(BackKey, ClosesAPopupBeforeTheScreenUnderIt) {
  open("CharacterSelectionBtn");
  runSeconds(0.5);
  game::GameManager::gameManager->CreateDialoug("Not Enough Coins",
                                                "You do not have enough coins to buy this product.");
  runFrames(1);
  pressBack();
  runSeconds(1.2);  // the popup's close
  EXPECT_FALSE(active("Dialoug Popup")) << "back presses the popup's button";
  EXPECT_TRUE(active("CharacterSelection")) << "and only that";
  pressBack();
  EXPECT_FALSE(active("CharacterSelection"));
}

}  // namespace
