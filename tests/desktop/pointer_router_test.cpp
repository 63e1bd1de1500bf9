// Where taps and drags go on the desktop: buttons click only when pressed and released on them, panels and
// locked widgets swallow taps, sliders, toggles and drop-downs work as a player expects, a drag on the 3D view
// turns the player's view, an open dialog is modal, and the ad networks' screen and banners take the taps on
// them. Positions come from the same layout the renderer draws
// with, so these also hold the hit areas to what is drawn.
#include "platform/gles/pointer_router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/desktop_support.h"
#include "engine/render/camera.h"
#include "engine/render/look_drag.h"
#include "platform/ads/simulated_admob.h"
#include "platform/ads/simulated_vidrix.h"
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

// The simulated ad networks on the router's world, as the Session provides them.
class AdRouter : public Router {
 protected:
  AdRouter() { world_.provide<platform::AdScreen>(&sim_); }
  ~AdRouter() override { world_.provide<platform::AdScreen>(nullptr); }

  void seconds(double s) { world_.stepFrames(int(s * 60 + 0.5)); }
  // An interstitial of the network's test unit, loaded and on screen.
  void showInterstitial() {
    interstitial_ = admob_.createInterstitial(platform::SimulatedAdmob::kTestIds.interstitial);
    interstitial_->load({});
    seconds(platform::SimulatedAdmob::kInterstitialLoadSeconds);
    ASSERT_TRUE(interstitial_->isLoaded());
    interstitial_->show();
    ASSERT_TRUE(sim_.fullScreen());
  }
  platform::FullScreenAdLayout adLayout() const {
    return platform::layoutFullScreenAd(*sim_.fullScreen(), kScreen, testing_support::interfaceFont());
  }
  bool gameHeardAPress() {
    world_.input().sample();
    return world_.input().pointerDown();
  }

  platform::AdSimulation sim_{world_, platform::AdMode::Auto};
  platform::SimulatedAdmob admob_{sim_};
  std::shared_ptr<platform::AdmobInterstitial> interstitial_;
};

TEST_F(AdRouter, AFullScreenAdTakesEveryTapAndOnlyItsCloseButtonClosesIt) {
  int clicks = 0;
  Button& under = button("PlayBtn", {0.4f, 0.4f}, {0.6f, 0.6f}, &clicks);
  ASSERT_NO_FATAL_FAILURE(showInterstitial());
  EXPECT_TRUE(adLayout().closeButton.width() == 0) << "no close button during the countdown";
  const Vec2 corner{kScreen.x - 48, kScreen.y - 48};  // where the close button will be
  tap(corner);
  tap(centre(under.object()));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(gameHeardAPress()) << "the game hears nothing while the ad covers it";
  EXPECT_TRUE(sim_.fullScreen());

  seconds(platform::SimulatedAdmob::kInterstitialSeconds);
  const platform::FullScreenAdLayout layout = adLayout();
  ASSERT_GT(layout.closeButton.width(), 0);
  EXPECT_TRUE(layout.closeButton.contains(corner));
  EXPECT_GE(layout.closeTarget.height(), 48.0f) << "a finger-sized target at 720p";
  tap(adLayout().action.center());  // the creative's call to action is just the ad
  tap(centre(under.object()));
  EXPECT_EQ(clicks, 0);
  ASSERT_TRUE(sim_.fullScreen());
  router_.pointerDown(layout.closeButton.center());  // pressed on the close button, released off it
  router_.pointerMove(centre(under.object()));
  router_.pointerUp(centre(under.object()));
  EXPECT_TRUE(sim_.fullScreen());
  EXPECT_EQ(clicks, 0);

  tap(layout.closeButton.center());
  EXPECT_FALSE(sim_.fullScreen());
  EXPECT_EQ(sim_.drainShown().size(), 1u);
  tap(centre(under.object()));
  EXPECT_EQ(clicks, 1) << "the game has its taps back";
  EXPECT_TRUE(gameHeardAPress());
}

// A native dialog opened over the ad is the topmost thing: it takes the taps and the back key first, and stays
// usable; the back key then goes to the ad, which it closes only once the ad has a close button.
TEST_F(AdRouter, ADialogOverTheAdStaysUsableAndTheBackKeyGoesToTheTopmost) {
  int yes = 0;
  ASSERT_NO_FATAL_FAILURE(showInterstitial());
  dialogs_.show("Exit Game", "Do you want to quit?", {{"No", {}}, {"Yes", [&] { ++yes; }}});
  const auto dialog = platform::layoutDialog(dialogs_.open().back(), kScreen, testing_support::interfaceFont());
  tap(dialog.buttons[1].center());
  EXPECT_EQ(yes, 1);
  EXPECT_TRUE(sim_.fullScreen());

  dialogs_.show("Exit Game", "Do you want to quit?", {{"Yes", [&] { ++yes; }}});
  EXPECT_TRUE(router_.back());
  EXPECT_TRUE(dialogs_.open().empty());
  EXPECT_TRUE(sim_.fullScreen());
  EXPECT_TRUE(router_.back()) << "the ad's, though it has no close button yet";
  EXPECT_TRUE(sim_.fullScreen());
  seconds(platform::SimulatedAdmob::kInterstitialSeconds);
  EXPECT_TRUE(router_.back());
  EXPECT_FALSE(sim_.fullScreen());
  EXPECT_FALSE(router_.back()) << "then the key is the game's";
}

// An ad that comes up during a press (the level ends under the player's finger): the release clicks nothing
// beneath it, drags the view no further, and the game still hears the finger lift.
TEST_F(AdRouter, APressThatBeganBeforeTheAdCameUpClicksNothingBeneathIt) {
  int clicks = 0;
  Button& under = button("NextBtn", {0.4f, 0.4f}, {0.6f, 0.6f}, &clicks);
  router_.pointerDown(centre(under.object()));
  ASSERT_NO_FATAL_FAILURE(showInterstitial());
  EXPECT_EQ(router_.pressedInside(), nullptr) << "no pressed look under the ad";
  router_.pointerUp(centre(under.object()));
  EXPECT_EQ(clicks, 0);
  world_.input().sample();
  EXPECT_TRUE(world_.input().pointerUp());
}

TEST_F(AdRouter, ABannerTakesTheTapsOnItAndOnlyThose) {
  int onBanner = 0, beside = 0;
  // A button half under the banner's place at the bottom centre, and one beside it.
  Button& half = button("HalfBtn", {0.45f, 0.05f}, {0.55f, 0.25f}, &onBanner);
  Button& clear = button("ClearBtn", {0.85f, 0.02f}, {0.95f, 0.12f}, &beside);
  auto banner = admob_.createBannerView(platform::SimulatedAdmob::kTestIds.banner, platform::AdSize::standardBanner(),
                                        platform::AdPosition::Bottom);
  banner->load({});
  seconds(platform::SimulatedAdmob::kBannerLoadSeconds);
  ASSERT_EQ(sim_.banners().size(), 1u);
  const engine::Rect area = platform::bannerArea(sim_.banners()[0], kScreen);
  EXPECT_EQ(area, (engine::Rect{{320, 0}, {960, 100}})) << "320 by 50 dp, a phone's 360 dp to the height";
  const engine::Rect r = engine::screenRectOf(half.object(), kScreen);
  tap({r.center().x, area.max.y - 10});
  EXPECT_EQ(onBanner, 0);
  EXPECT_FALSE(gameHeardAPress());
  tap({r.center().x, area.max.y + 10});
  EXPECT_EQ(onBanner, 1);
  tap(centre(clear.object()));
  EXPECT_EQ(beside, 1);
  // Pressed above the banner and released on it: no click.
  router_.pointerDown({r.center().x, area.max.y + 10});
  router_.pointerUp({r.center().x, area.max.y - 10});
  EXPECT_EQ(onBanner, 1);
  banner->destroy();
  tap({r.center().x, area.max.y - 10});
  EXPECT_EQ(onBanner, 2);
}

TEST(BannerArea, SitsAtItsPositionInItsSizeAtAPhonesDensity) {
  const platform::AdSize size = platform::AdSize::standardBanner();
  const Vec2 screen{2400, 1080};  // 3 px to the dp
  auto at = [&](platform::AdPosition p) { return platform::bannerArea({"", p, size, false}, screen); };
  using P = platform::AdPosition;
  EXPECT_EQ(at(P::Bottom), (engine::Rect{{720, 0}, {1680, 150}}));
  EXPECT_EQ(at(P::Top), (engine::Rect{{720, 930}, {1680, 1080}}));
  EXPECT_EQ(at(P::TopLeft), (engine::Rect{{0, 930}, {960, 1080}}));
  EXPECT_EQ(at(P::TopRight), (engine::Rect{{1440, 930}, {2400, 1080}}));
  EXPECT_EQ(at(P::BottomLeft), (engine::Rect{{0, 0}, {960, 150}}));
  EXPECT_EQ(at(P::BottomRight), (engine::Rect{{1440, 0}, {2400, 150}}));
  EXPECT_EQ(at(P::Center), (engine::Rect{{720, 465}, {1680, 615}}));
  // Wider than a narrow screen: as wide as the screen.
  EXPECT_EQ(platform::bannerArea({"", P::Bottom, {728, 90}, false}, {1024, 768}).width(), 1024);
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

// The stand-in advertisement's words stay inside its card on every landscape shape, a 4:3 tablet's narrow card
// included.
TEST(FullScreenAdLayout, TheCreativesTextStaysInsideItsCardOnEveryShape) {
  engine::World world;
  platform::AdSimulation sim(world, platform::AdMode::Auto);
  platform::SimulatedAdmob admob(sim);
  auto interstitial = admob.createInterstitial(platform::SimulatedAdmob::kTestIds.interstitial);
  interstitial->load({});
  for (int i = 0; i < 600 && !interstitial->isLoaded(); ++i) world.stepFrame();
  ASSERT_TRUE(interstitial->isLoaded());
  interstitial->show();
  ASSERT_TRUE(sim.fullScreen());
  for (engine::Vec2 screen : {engine::Vec2{1024, 768}, engine::Vec2{2048, 1536}, engine::Vec2{1280, 720},
                              engine::Vec2{1600, 720}, engine::Vec2{2400, 1080}}) {
    const platform::FullScreenAdLayout l =
        platform::layoutFullScreenAd(*sim.fullScreen(), screen, testing_support::interfaceFont());
    for (const platform::TextLayout* text : {&l.headline, &l.body, &l.actionText}) {
      ASSERT_FALSE(text->lines.empty());
      EXPECT_GE(text->bounds.min.x, l.creative.min.x) << screen.x << "x" << screen.y;
      EXPECT_LE(text->bounds.max.x, l.creative.max.x) << screen.x << "x" << screen.y;
    }
  }
}
