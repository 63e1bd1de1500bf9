// How screens look over one another: the main menu steps back (fades, taking no taps) while a screen it opened
// lies over it and comes back when that screen goes; the shade of a pause or result card comes and goes with the
// card instead of staying dark and empty until the screen is removed; the desk's buttons step back behind a
// result card; and the loading cover, when it lifts, leaves a copy that fades out over the screen it covered,
// takes no taps (the level's introduction under it is reachable at once) and is gone 0.4 s later, while the cover's own rules (3 s, the loading flag) stay as they were.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "gameplay/GameplayHandler.h"
#include "screens/screen_fixture.h"

namespace {

using testing_support::ScreenTest;
using ViewState = engine::AnimatedView::State;

class ScreenStack : public ScreenTest {
 protected:
  engine::SceneObject& topmostMenu() {
    auto all = world().findAll("MainMenuCanvas", true);
    if (all.empty()) throw std::runtime_error("no main menu");
    return *all.back();
  }
  void startLevel() {
    open("PlayBtn");
    open("Level1");
    runSeconds(4);
    ASSERT_NE(game::GameplayHandler::Running(), nullptr);
  }
};

TEST_F(ScreenStack, TheMainMenuStepsBackWhileAScreenLiesOverItAndComesBackAfter) {
  for (const char* button : {"PlayBtn", "ShopBtn", "SettingsBtn"}) {
    SCOPED_TRACE(button);
    engine::AnimatedView& menu = *topmostMenu().getComponent<engine::AnimatedView>();
    ASSERT_EQ(menu.state(), ViewState::Shown);
    open(button);
    runSeconds(0.5);
    EXPECT_EQ(menu.state(), ViewState::Hidden) << "the menu faded behind the screen";
    ASSERT_TRUE(clickable("BackBtn"));
    click("BackBtn");
    runSeconds(0.5);
    EXPECT_EQ(menu.state(), ViewState::Shown) << "and came back when it closed";
  }
}

TEST_F(ScreenStack, ACardsShadeFadesWithTheCardAndIsClearLongBeforeTheScreenGoes) {
  startLevel();
  click("PauseBtn");
  runFrames(1);
  auto pauses = world().findAll("PauseMenu", true);
  ASSERT_EQ(pauses.size(), 1u);
  engine::SceneObject& pause = *pauses[0];
  engine::Image& shade = *pause.find("Shade")->getComponent<engine::Image>();
  EXPECT_LT(shade.color.a, 0.3f) << "the shade comes in with the card";
  runSeconds(0.5);
  EXPECT_NEAR(shade.color.a, 0.6f, 1e-3f) << "dark while the card is up";
  const engine::Ref<engine::SceneObject> screen(pause);
  click("ResumeBtn");
  runSeconds(0.4);  // the card's hide is over; the screen stays another 0.6 s
  ASSERT_TRUE(screen);
  EXPECT_LE(shade.color.a, 1e-3f) << "no dark, empty shade left behind the card";
  runSeconds(0.7);
  EXPECT_FALSE(screen);
}

TEST_F(ScreenStack, TheDesksButtonsStepBackBehindAResultCard) {
  startLevel();
  auto desks = world().findAll("LevelUI", true);
  ASSERT_EQ(desks.size(), 1u);
  engine::SceneObject& desk = *desks[0];
  engine::AnimatedView& view = *desk.getComponent<engine::AnimatedView>();
  EXPECT_EQ(view.state(), ViewState::Shown);
  game::GameplayHandler::Running()->isLevelFailed = true;
  runSeconds(0.5);
  EXPECT_EQ(view.state(), ViewState::Hidden);
  EXPECT_TRUE(active("NextBtn")) << "only the look changes: the desk's buttons keep their own state";
}

TEST_F(ScreenStack, TheLoadingCoverFadesOutOverTheScreenItCoveredWithoutChangingItsRules) {
  open("PlayBtn");
  click("Level1");
  runFrames(1);
  ASSERT_TRUE(active("Loading-Screen"));
  EXPECT_FALSE(active("Loading-Fade")) << "the fade waits, switched off, until the cover lifts";
  runFrames(int(3.0 * 60) - 2);  // 2.98 s since the click
  EXPECT_TRUE(active("Loading-Screen"));
  runFrames(2);
  EXPECT_FALSE(active("Loading-Screen")) << "the cover lifts after its 3 s, as before";
  EXPECT_FALSE(game::GameManager::gameManager->isLoading);
  ASSERT_TRUE(active("Loading-Fade"));
  // It takes no taps: what the cover lifts to (the level's introduction, whose Start the player taps first) is
  // reachable at once.
  auto& ui = world().system<engine::UiSystem>();
  const engine::Vec2 screen{1920, 1080};
  auto buttons = world().findAll("IntroStartBtn", true);
  ASSERT_EQ(buttons.size(), 1u);
  const engine::Rect start = engine::screenRectOf(*buttons[0], screen);
  engine::Selectable* hit = ui.hitTestSelectable(start.center(), screen);
  EXPECT_EQ(hit ? hit->object().name() : "nothing", "IntroStartBtn");
  runSeconds(0.5);
  EXPECT_EQ(world().find("Loading-Fade"), nullptr) << "gone once faded";
}

}  // namespace
