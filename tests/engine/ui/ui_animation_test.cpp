// Animated views and progress bars over frames of game time: when they arrive, how they turn back, what they
// look like on the way, and that inactive ones hold still.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

using engine::AnimatedView;
using engine::Image;
using engine::ProgressIndicator;
using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using engine::World;
using State = engine::AnimatedView::State;

namespace {

// Also the canvas's reference resolution, so layout units equal pixels and the expected rectangles
// need no scaling.
constexpr Vec2 kScreen{1920, 1080};

// A panel in the middle of the screen, animated over half a second or 30 frames. `settled` records
// each state the view reports to its listener, in order. The listener holds `this`, so an object
// of this type must stay where it was built.
struct ViewScreen {
  World world;
  SceneObject& root = world.createObject("Screen");
  SceneObject& panel = root.addChild("Panel");
  AnimatedView& view = panel.addComponent<AnimatedView>();
  std::vector<State> settled;
  ViewScreen() {
    root.addComponent<engine::Canvas>().setReferenceResolution(kScreen);
    panel.addComponent<engine::RectLayout>().setAnchors({0.25f, 0.25f}, {0.75f, 0.75f});  // (480,270)-(1440,810)
    view.duration = 0.5f;
    view.addListener([this](State s) { settled.push_back(s); });
  }
  Rect rect() const { return engine::screenRectOf(panel, kScreen); }
};

TEST(UiAnimatedView, ShowTakesItsDurationInFramesAndSettlesOnce) {
  ViewScreen s;
  EXPECT_EQ(s.view.state(), State::Shown);  // a new view looks as built
  s.view.hideInstant();
  // Reported during the call itself, before a frame has been stepped.
  EXPECT_EQ(s.settled, (std::vector<State>{State::Hidden}));
  s.view.show();
  EXPECT_EQ(s.view.state(), State::Showing);
  s.world.stepFrames(15);
  EXPECT_NEAR(s.view.progress(), 0.5f, 1e-5f);
  s.world.stepFrames(14);
  EXPECT_EQ(s.view.state(), State::Showing);  // 29 frames: not yet
  s.world.stepFrame();                        // 30 frames = 0.5 s
  EXPECT_EQ(s.view.state(), State::Shown);
  EXPECT_EQ(s.view.progress(), 1);
  s.world.stepFrames(10);
  s.view.show();  // already shown: nothing to do
  // The second show() on a view already shown adds no entry.
  EXPECT_EQ(s.settled, (std::vector<State>{State::Hidden, State::Shown}));
  EXPECT_TRUE(s.panel.activeSelf());
}

TEST(UiAnimatedView, HideDoesNotDeactivateAndReversingTurnsBackFromWhereItIs) {
  ViewScreen s;
  s.view.hide();
  s.world.stepFrames(12);  // 0.2 s of 0.5: progress 0.6
  EXPECT_NEAR(s.view.progress(), 0.6f, 1e-5f);
  s.view.show();  // back up from 0.6: 0.2 s to go
  EXPECT_EQ(s.view.state(), State::Showing);
  // 0.4 of the way is left at 1/30 per frame, which is 12 frames: after 11 it is still on its way.
  s.world.stepFrames(11);
  EXPECT_EQ(s.view.state(), State::Showing);
  s.world.stepFrame();
  EXPECT_EQ(s.view.state(), State::Shown);
  s.view.hide();
  s.world.stepFrames(30);
  EXPECT_EQ(s.view.state(), State::Hidden);
  EXPECT_TRUE(s.panel.activeInHierarchy());
  // The hide that was turned back reports nothing, so the first entry is Shown.
  EXPECT_EQ(s.settled, (std::vector<State>{State::Shown, State::Hidden}));
}

TEST(UiAnimatedView, InactiveOrDisabledViewHoldsStillAndZeroDurationIsInstant) {
  ViewScreen s;
  s.view.hideInstant();
  s.view.show();
  // Stops the view through its root, whereas setEnabled below stops the component alone. Each
  // pause lasts twice the duration, so progress that leaked through would show.
  s.root.setActive(false);
  s.world.stepFrames(60);
  EXPECT_EQ(s.view.progress(), 0);
  s.root.setActive(true);
  s.view.setEnabled(false);
  s.world.stepFrames(60);
  EXPECT_EQ(s.view.progress(), 0);
  s.view.setEnabled(true);
  // The full 30 frames are still needed, because neither pause moved the progress from 0.
  s.world.stepFrames(30);
  EXPECT_EQ(s.view.state(), State::Shown);

  s.view.duration = 0;
  s.view.hide();
  EXPECT_EQ(s.view.state(), State::Hidden);
}

TEST(UiAnimatedView, ShowOnEnableStartsHiddenEachTimeTheScreenOpens) {
  World world;
  SceneObject& root = world.createObject("Screen");
  root.addComponent<engine::Canvas>();
  // Switched off before the view is added, so that showOnEnable and duration are set by the time
  // the view is first enabled.
  root.setActive(false);
  AnimatedView& view = root.addChild("Panel").addComponent<AnimatedView>();
  view.showOnEnable = true;
  view.duration = 0.25f;
  root.setActive(true);
  EXPECT_EQ(view.state(), State::Showing);
  EXPECT_EQ(view.progress(), 0);
  world.stepFrames(15);
  EXPECT_EQ(view.state(), State::Shown);
  root.setActive(false);
  // Closed and reopened with no frame between, and the view still starts over.
  root.setActive(true);
  EXPECT_EQ(view.state(), State::Showing);
}

TEST(UiAnimatedView, LookFollowsTheStyleHalfWay) {
  // Eased half-way is still half-way (the curve is symmetric), which keeps these numbers exact.
  struct Case {
    AnimatedView::Style style;
    // The panel rests at (480, 270) to (1440, 810). Half-way, Scale halves it about its centre
    // (960, 540) to 480 x 270, which puts its left edge at 960 - 240 = 720. The slides are still
    // half a screen away: 960 to the left, so 480 becomes -480, or 540 down, so 270 becomes -270.
    // Fade leaves the rectangle alone and halves the alpha.
    Rect expect;
    float alpha;
  } const cases[] = {
      {AnimatedView::Style::Scale, {{720, 405}, {1200, 675}}, 1},
      {AnimatedView::Style::SlideFromLeft, {{-480, 270}, {480, 810}}, 1},
      {AnimatedView::Style::SlideFromBottom, {{480, -270}, {1440, 270}}, 1},
      {AnimatedView::Style::Fade, {{480, 270}, {1440, 810}}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    ViewScreen s;
    s.view.style = c.style;
    s.view.hideInstant();
    s.view.show();
    s.world.stepFrames(15);
    EXPECT_FLOAT_EQ(s.view.easedProgress(), 0.5f);
    const Rect r = s.rect();
    EXPECT_NEAR(r.min.x, c.expect.min.x, 1e-2f);
    EXPECT_NEAR(r.min.y, c.expect.min.y, 1e-2f);
    EXPECT_NEAR(r.max.x, c.expect.max.x, 1e-2f);
    EXPECT_NEAR(r.max.y, c.expect.max.y, 1e-2f);
    EXPECT_NEAR(engine::layoutFrame(s.panel, kScreen).alpha, c.alpha, 1e-5f);
  }
}

TEST(UiAnimatedView, SettleHandlerMayDestroyItsScreenAndBuildAnother) {
  ViewScreen s;
  int built = 0;
  const engine::TemplateRef next = engine::makeTemplate("Next", [&built](SceneObject& r) {
    ++built;
    r.addComponent<engine::Canvas>();
    // This view joins the world while the old one is still inside its settle call, so whatever
    // walks the views must cope with the set changing under it.
    r.addChild("Panel").addComponent<AnimatedView>().hideInstant();
  });
  s.view.addListener([&](State st) {
    if (st != State::Hidden) return;
    s.root.destroy();
    s.world.instantiate(next);
  });
  s.view.hide();
  s.world.stepFrames(30);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(s.world.find("Screen"), nullptr);
  EXPECT_EQ(s.world.system<engine::UiSystem>().viewCount(), 1u);  // the old view left, the new one joined
}

// The indicator sits on the bar and drives the Image of a child. Its displayed value moves by at
// most 0.5 per second, or 1/120 of the bar per frame.
struct BarScreen {
  World world;
  SceneObject& root = world.createObject("Loading");
  SceneObject& bar = root.addChild("ProgressBar");
  Image& fill = bar.addChild("Fill").addComponent<Image>();
  ProgressIndicator& progress = bar.addComponent<ProgressIndicator>();
  BarScreen() {
    root.addComponent<engine::Canvas>();
    progress.fillImage = fill;
    progress.fillSpeed = 0.5f;
  }
};

TEST(UiProgress, FillMovesTowardsTheTargetAtItsSpeedAndStopsThere) {
  BarScreen s;
  s.progress.setValue(1);
  EXPECT_EQ(s.progress.value(), 1);
  EXPECT_EQ(s.progress.displayed(), 0);
  s.world.stepFrames(30);  // 0.5 s at half a bar per second
  EXPECT_NEAR(s.progress.displayed(), 0.25f, 1e-5f);
  EXPECT_NEAR(s.fill.fillAmount(), 0.25f, 1e-5f);
  // 120 frames in all, exactly a full bar.
  s.world.stepFrames(90);
  EXPECT_EQ(s.progress.displayed(), 1);
  s.world.stepFrames(10);
  EXPECT_EQ(s.progress.displayed(), 1);  // no overshoot
  // The way down runs at the same speed: 0.25 takes 30 frames, so 15 frames reach 0.875.
  s.progress.setValue(0.75f);
  s.world.stepFrames(15);
  EXPECT_NEAR(s.progress.displayed(), 0.875f, 1e-5f);
  s.world.stepFrames(15);
  EXPECT_EQ(s.progress.displayed(), 0.75f);
  EXPECT_EQ(s.fill.fillAmount(), 0.75f);
}

TEST(UiProgress, TargetIsClampedAndZeroSpeedOrJumpFillsAtOnce) {
  BarScreen s;
  s.progress.setValue(3);
  EXPECT_EQ(s.progress.value(), 1);
  s.progress.setValue(-1);
  EXPECT_EQ(s.progress.value(), 0);
  s.progress.jumpTo(0.6f);
  EXPECT_EQ(s.progress.displayed(), 0.6f);
  // A speed of zero means no animation rather than a bar that stands still: setValue itself moves
  // the fill, with no frame stepped.
  s.progress.fillSpeed = 0;
  s.progress.setValue(0.2f);
  EXPECT_EQ(s.progress.displayed(), 0.2f);
  EXPECT_EQ(s.fill.fillAmount(), 0.2f);
}

TEST(UiProgress, InactiveBarHoldsStill) {
  BarScreen s;
  s.progress.setValue(1);
  s.root.setActive(false);
  s.world.stepFrames(60);
  EXPECT_EQ(s.progress.displayed(), 0);
  s.root.setActive(true);
  s.world.stepFrames(60);
  // One active second at half a bar per second. Had the hidden second counted as well, the bar
  // would be full.
  EXPECT_NEAR(s.progress.displayed(), 0.5f, 1e-5f);
}

}  // namespace
