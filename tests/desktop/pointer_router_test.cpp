// Where taps and drags go on the desktop: buttons click only when pressed and released on them, panels and
// locked widgets swallow taps, sliders, toggles and drop-downs work as a player expects, a drag on the 3D view
// turns the player's view, and an open dialog is modal. Positions come from the same layout the renderer draws
// with, so these also hold the hit areas to what is drawn.
#include "platform/desktop/pointer_router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/desktop_support.h"
#include "engine/render/camera.h"
#include "engine/render/look_drag.h"
#include "platform/headless/headless_dialogs.h"

using engine::Button;
using engine::SceneObject;
using engine::Vec2;

namespace {

constexpr Vec2 kScreen{1280, 720};

class Router : public testing::Test {
 protected:
  Router() : hud_(world_.createObject("Hud")) {
    hud_.addComponent<engine::Canvas>();
    router_.setScreenSize(kScreen);
  }

  SceneObject& box(const char* name, Vec2 min, Vec2 max, SceneObject* parent = nullptr) {
    SceneObject& o = world_.createObject(name, parent ? parent : &hud_);
    o.addComponent<engine::RectLayout>().setAnchors(min, max);
    return o;
  }
  Button& button(const char* name, Vec2 min, Vec2 max, int* clicks) {
    SceneObject& o = box(name, min, max);
    o.addComponent<engine::Image>();
    auto& b = o.addComponent<Button>();
    b.addListener([clicks] { ++*clicks; });
    return b;
  }
  Vec2 centre(const SceneObject& o) const { return engine::screenRectOf(o, kScreen).center(); }
  void tap(Vec2 p) {
    router_.pointerDown(p);
    router_.pointerUp(p);
  }

  engine::World world_;
  platform::HeadlessDialogs dialogs_;
  platform::PointerRouter router_{world_, &dialogs_, testing_support::interfaceFont()};
  SceneObject& hud_;
};

struct PressCase {
  const char* name;
  Vec2 down, up;  // as fractions of the button's box
  int clicks;
};

class ButtonPresses : public Router, public testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPresses, ClickOnlyWhenPressedAndReleasedOnTheButton) {
  const PressCase& c = GetParam();
  int clicks = 0;
  Button& b = button("PlayBtn", {0.4f, 0.4f}, {0.6f, 0.5f}, &clicks);
  const engine::Rect r = engine::screenRectOf(b.object(), kScreen);
  auto at = [&](Vec2 f) { return Vec2{r.min.x + r.width() * f.x, r.min.y + r.height() * f.y}; };
  router_.pointerDown(at(c.down));
  router_.pointerMove(at(c.up));
  router_.pointerUp(at(c.up));
  EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Table, ButtonPresses,
                         testing::Values(PressCase{"Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, 1},
                                         PressCase{"NearTheCorner", {0.01f, 0.02f}, {0.98f, 0.97f}, 1},
                                         PressCase{"DraggedOff", {0.5f, 0.5f}, {1.5f, 0.5f}, 0},
                                         PressCase{"DraggedOn", {-0.5f, 0.5f}, {0.5f, 0.5f}, 0},
                                         // The right and top edges belong to the neighbour (half-open boxes).
                                         PressCase{"OnTheRightEdge", {1.0f, 0.5f}, {1.0f, 0.5f}, 0}),
                         [](const testing::TestParamInfo<PressCase>& c) { return std::string(c.param.name); });

TEST_F(Router, PanelsOnTopAndLockedButtonsSwallowTheTap) {
  int clicks = 0;
  Button& locked = button("Level2", {0.1f, 0.1f}, {0.3f, 0.3f}, &clicks);
  locked.setInteractable(false);
  Button& covered = button("Level3", {0.5f, 0.1f}, {0.7f, 0.3f}, &clicks);
  box("Popup", {0.45f, 0.05f}, {0.75f, 0.35f}).addComponent<engine::Image>();  // later sibling: drawn on top
  tap(centre(locked.object()));
  tap(centre(covered.object()));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(router_.draggingView());
}

TEST_F(Router, AClickThatReplacesItsScreenLeavesNothingDangling) {
  int clicks = 0, nextClicks = 0;
  Button& b = button("NextBtn", {0.4f, 0.4f}, {0.6f, 0.6f}, &clicks);
  b.addListener([&] {
    hud_.destroy();  // the level complete screen goes, the next level's screen comes, in one handler
    SceneObject& next = world_.createObject("Hud2");
    next.addComponent<engine::Canvas>();
    SceneObject& o = world_.createObject("PauseBtn", &next);
    o.addComponent<engine::RectLayout>().setAnchors({0.4f, 0.4f}, {0.6f, 0.6f});
    o.addComponent<engine::Image>();
    o.addComponent<Button>().addListener([&] { ++nextClicks; });
  });
  const Vec2 p = centre(b.object());
  router_.pointerMove(p);
  tap(p);
  tap(p);  // the same frame: the old button is marked for destruction and takes no more taps
  world_.stepFrame();
  tap(p);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(nextClicks, 2);
  EXPECT_EQ(router_.hovered(), nullptr) << "the hovered button was freed";
}

TEST_F(Router, SlidersFollowThePointerTogglesFlipDropdownsPickFromTheirList) {
  SceneObject& s = box("SoundSlider", {0.2f, 0.7f}, {0.8f, 0.8f});
  auto& slider = s.addComponent<engine::Slider>();
  std::vector<float> changes;
  slider.addListener([&](float v) { changes.push_back(v); });
  const engine::Rect track = engine::screenRectOf(s, kScreen);
  const float y = track.center().y;
  router_.pointerDown({track.min.x + track.width() * 0.25f, y});
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  router_.pointerMove({track.min.x + track.width() * 0.9f, y + 200});  // off the track: still dragging
  EXPECT_FLOAT_EQ(slider.value(), 0.9f);
  router_.pointerMove({track.max.x + 300, y});
  router_.pointerUp({track.max.x + 300, y});
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  EXPECT_THAT(changes, testing::ElementsAre(testing::FloatEq(0.25f), testing::FloatEq(0.9f), testing::FloatEq(1.0f)));

  SceneObject& t = box("PostProcessingToggle", {0.2f, 0.5f}, {0.4f, 0.6f});
  auto& toggle = t.addComponent<engine::Toggle>();
  tap(centre(t));
  EXPECT_TRUE(toggle.isOn());

  SceneObject& d = box("GraphicsSettingsDropDown", {0.2f, 0.3f}, {0.4f, 0.4f});
  auto& dropdown = d.addComponent<engine::Dropdown>();
  dropdown.options = {"Low", "Medium", "High"};
  tap(centre(d));
  ASSERT_EQ(router_.openDropdown(), &dropdown);
  const auto list = platform::layoutDropdownList(engine::screenRectOf(d, kScreen), 3, kScreen);
  tap(list.options[2].center());
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(router_.openDropdown(), nullptr);
  tap(centre(d));
  tap({5, 5});  // outside the list: closes it, picks nothing, and reaches nothing below
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(router_.openDropdown(), nullptr);
  tap(centre(d));
  EXPECT_TRUE(router_.back()) << "the back key closes the list first";
  EXPECT_EQ(router_.openDropdown(), nullptr);
  EXPECT_FALSE(router_.back()) << "then it is the game's";
}

TEST_F(Router, DraggingTheSceneTurnsTheViewButNotFromAWidget) {
  SceneObject& view = world_.createObject("PlayerView");
  auto& look = view.addComponent<engine::LookDrag>();
  world_.createObject("Camera", &view).addComponent<engine::Camera>();
  box("ObjectiveBox", {0, 0.8f}, {0.3f, 1}).addComponent<engine::Image>();

  router_.pointerDown({700, 300});
  EXPECT_TRUE(router_.draggingView());
  router_.pointerMove({772, 300});
  router_.pointerUp({772, 300});
  EXPECT_NEAR(look.yaw(), 9, 1e-3f) << "72 px of 720 at 90 degrees a screen height";

  router_.pointerDown({100, 700});  // on the objective box
  router_.pointerMove({400, 700});
  router_.pointerUp({400, 700});
  EXPECT_NEAR(look.yaw(), 9, 1e-3f);
}

TEST_F(Router, EveryPointerChangeAlsoReachesTheGame) {
  router_.pointerDown({320, 200});
  world_.input().sample();
  EXPECT_TRUE(world_.input().pointerDown());
  EXPECT_EQ(world_.input().pointerPosition(), Vec2(320, 200));
  router_.pointerUp({330, 210});
  world_.input().sample();
  EXPECT_TRUE(world_.input().pointerUp());
}

TEST_F(Router, AnOpenDialogIsModalAndItsButtonsTakeTapsWhereTheyAreDrawn) {
  int clicks = 0, yes = 0, dismissed = 0;
  Button& under = button("ExitBtn", {0.4f, 0.4f}, {0.6f, 0.6f}, &clicks);
  dialogs_.show("Exit Game", "Do you want to quit?", {{"No", {}}, {"Yes", [&] { ++yes; }}}, [&] { ++dismissed; });
  const auto layout = platform::layoutDialog(dialogs_.open().back(), kScreen, testing_support::interfaceFont());
  ASSERT_EQ(layout.buttons.size(), 2u);
  for (const auto& r : layout.buttons) EXPECT_GE(r.height(), 48.0f) << "a finger-sized target at 720p";

  tap(centre(under.object()));  // inside the panel, not on a button: nothing
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dialogs_.open().size(), 1u);
  tap(layout.buttons[1].center());
  EXPECT_EQ(yes, 1);
  EXPECT_TRUE(dialogs_.open().empty());

  dialogs_.show("Exit Game", "Do you want to quit?", {{"Yes", [&] { ++yes; }}}, [&] { ++dismissed; });
  tap({5, 5});  // the shade outside the panel
  EXPECT_EQ(dismissed, 1);
  dialogs_.show("Exit Game", "Do you want to quit?", {{"Yes", [&] { ++yes; }}}, [&] { ++dismissed; });
  EXPECT_TRUE(router_.back());
  EXPECT_EQ(dismissed, 2);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Router, ATapThatBeganBeforeADialogOpenedDoesNotAnswerIt) {
  int first = 0, second = 0;
  dialogs_.show("Rate Us", "Enjoying the game?", {{"Later", [&] { ++first; }}});
  const auto layout = platform::layoutDialog(dialogs_.open().back(), kScreen, testing_support::interfaceFont());
  const Vec2 p = layout.buttons[0].center();
  router_.pointerDown(p);
  dialogs_.show("Rate Us", "Enjoying the game?", {{"Later", [&] { ++second; }}});  // lands on top mid-press
  router_.pointerUp(p);
  EXPECT_EQ(first + second, 0);
  EXPECT_EQ(dialogs_.open().size(), 2u);
  tap(p);
  EXPECT_EQ(second, 1);
}

TEST(GameArea, KeepsTheSupportedAspectsAndBarsTheRest) {
  EXPECT_EQ(platform::gameArea(1280, 720), (platform::PixelBox{0, 0, 1280, 720}));
  EXPECT_EQ(platform::gameArea(960, 720), (platform::PixelBox{0, 0, 960, 720})) << "4:3 fills";
  EXPECT_EQ(platform::gameArea(1600, 720), (platform::PixelBox{0, 0, 1600, 720})) << "20:9 fills";
  EXPECT_EQ(platform::gameArea(800, 800), (platform::PixelBox{0, 100, 800, 600})) << "square: bars top and bottom";
  EXPECT_EQ(platform::gameArea(2400, 720), (platform::PixelBox{400, 0, 1600, 720})) << "too wide: bars at the sides";
  EXPECT_EQ(platform::gameArea(0, 0), (platform::PixelBox{0, 0, 0, 0})) << "minimised";
}

}  // namespace
