// Hit testing: which button a tap reaches through overlapping widgets, blocking images, inactive and hidden
// objects and stacked canvases.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

using engine::AnimatedView;
using engine::Button;
using engine::Canvas;
using engine::Image;
using engine::SceneObject;
using engine::UiSystem;
using engine::Vec2;
using engine::World;

namespace {

constexpr Vec2 kScreen{1920, 1080};

// Point at fractions of the screen.
Vec2 at(float fx, float fy) { return {kScreen.x * fx, kScreen.y * fy}; }

SceneObject& box(SceneObject& parent, const char* name, Vec2 min, Vec2 max) {
  SceneObject& o = parent.addChild(name);
  o.addComponent<engine::RectLayout>().setAnchors(min, max);
  return o;
}

Button& button(SceneObject& parent, const char* name, Vec2 min, Vec2 max) {
  SceneObject& o = box(parent, name, min, max);
  o.addComponent<Image>();  // as the screens build them: a background that takes the tap, and the button
  return o.addComponent<Button>();
}

struct UiHitTest : ::testing::Test {
  World world;
  SceneObject& root = makeCanvas("Screen", 0);
  // A: bottom-left quarter-and-a-bit; B, a later sibling, overlaps its top-right corner.
  Button& a = button(root, "A", {0, 0}, {0.5f, 0.5f});
  Button& b = button(root, "B", {0.25f, 0.25f}, {0.75f, 0.75f});
  UiSystem& ui = world.system<UiSystem>();

  SceneObject& makeCanvas(const char* name, int sortOrder) {
    SceneObject& o = world.createObject(name);
    Canvas& c = o.addComponent<Canvas>();
    c.setReferenceResolution(kScreen);
    c.setSortOrder(sortOrder);
    return o;
  }
  Button* hit(Vec2 p) { return ui.hitTest(p, kScreen); }
};

TEST_F(UiHitTest, LaterSiblingIsOnTopWhereButtonsOverlap) {
  EXPECT_EQ(hit(at(0.1f, 0.1f)), &a);
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &b);  // in both
  EXPECT_EQ(hit(at(0.7f, 0.7f)), &b);
  EXPECT_EQ(hit(at(0.9f, 0.9f)), nullptr);
}

TEST_F(UiHitTest, SharedEdgeBelongsToOneButtonOnly) {
  SceneObject& row = box(root, "Row", {0, 0.8f}, {1, 1});
  Button& right = button(row, "Right", {0.5f, 0}, {1, 1});
  Button& left = button(row, "Left", {0, 0}, {0.5f, 1});  // drawn later, but its right edge is open
  EXPECT_EQ(hit({960, 1000}), &right);
  EXPECT_EQ(hit({959.5f, 1000}), &left);
}

TEST_F(UiHitTest, ChildrenOfAButtonPassTheTapToIt) {
  SceneObject& icon = box(b.object(), "Icon", {0.4f, 0.4f}, {0.6f, 0.6f});
  icon.addComponent<Image>();
  SceneObject& caption = box(b.object(), "Text", {0, 0}, {1, 1});
  caption.addComponent<engine::Label>().raycastTarget = true;
  EXPECT_EQ(hit(at(0.5f, 0.5f)), &b);
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &b);
}

TEST_F(UiHitTest, ImageDrawnOverAButtonBlocksItUnlessItIsNoRaycastTarget) {
  SceneObject& shade = box(root, "Shade", {0, 0}, {1, 1});
  Image& image = shade.addComponent<Image>();
  EXPECT_EQ(hit(at(0.1f, 0.1f)), nullptr);
  EXPECT_EQ(ui.hitTestSelectable(at(0.1f, 0.1f), kScreen), nullptr);
  image.raycastTarget = false;
  EXPECT_EQ(hit(at(0.1f, 0.1f)), &a);
  image.raycastTarget = true;
  image.setEnabled(false);
  EXPECT_EQ(hit(at(0.1f, 0.1f)), &a);
  image.setEnabled(true);
  shade.setActive(false);
  EXPECT_EQ(hit(at(0.1f, 0.1f)), &a);
}

TEST_F(UiHitTest, ImageDrawnBeneathAButtonDoesNotBlockItButSwallowsTheRest) {
  SceneObject& popup = makeCanvas("Popup", 5);
  popup.addChild("Backdrop").addComponent<Image>();  // no RectLayout: fills the canvas
  Button& front = button(popup, "Front", {0, 0}, {0.1f, 0.1f});
  EXPECT_EQ(hit(at(0.05f, 0.05f)), &front);
  EXPECT_EQ(hit(at(0.3f, 0.3f)), nullptr);  // not B on the screen beneath: the popup's backdrop takes it
}

TEST_F(UiHitTest, InactiveDisabledAndDestroyedButtonsAreSkipped) {
  b.object().setActive(false);
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &a);
  b.object().setActive(true);

  // A disabled Button leaves its image, which still covers what is below: the tap goes nowhere.
  b.setEnabled(false);
  EXPECT_EQ(hit(at(0.3f, 0.3f)), nullptr);
  b.setEnabled(true);

  b.object().destroy();  // gone for taps at once, freed at the frame's end
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &a);
  world.stepFrame();
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &a);

  root.setActive(false);
  EXPECT_EQ(hit(at(0.1f, 0.1f)), nullptr);
}

TEST_F(UiHitTest, NonInteractableButtonOnTopSwallowsTheTap) {
  b.setInteractable(false);
  EXPECT_EQ(hit(at(0.3f, 0.3f)), nullptr);  // not A beneath it: a greyed button is still there
  EXPECT_EQ(ui.hitTestSelectable(at(0.3f, 0.3f), kScreen), &b);
  EXPECT_EQ(hit(at(0.1f, 0.1f)), &a);
}

TEST_F(UiHitTest, CanvasesStackBySortOrderThenByCreation) {
  SceneObject& popup = makeCanvas("Popup", 10);
  Button& ok = button(popup, "Ok", {0, 0}, {1, 1});
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &ok);
  popup.getComponent<Canvas>()->setSortOrder(-1);
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &b);
  EXPECT_EQ(hit(at(0.9f, 0.9f)), &ok);  // nothing of the upper screen there: the tap falls through

  popup.getComponent<Canvas>()->setSortOrder(0);  // a tie: the later canvas is on top
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &ok);
  popup.getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(hit(at(0.3f, 0.3f)), &b);

  const auto order = ui.drawOrder();
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], root.getComponent<Canvas>());
}

TEST_F(UiHitTest, HiddenViewTakesNoTapsButAMovingOneDoes) {
  SceneObject& panel = box(root, "Panel", {0, 0}, {1, 1});
  AnimatedView& view = panel.addComponent<AnimatedView>();
  view.style = AnimatedView::Style::Fade;
  view.duration = 0.5f;
  Button& inside = button(panel, "Inside", {0.8f, 0.8f}, {1, 1});
  EXPECT_EQ(hit(at(0.9f, 0.9f)), &inside);
  view.hideInstant();
  EXPECT_EQ(hit(at(0.9f, 0.9f)), nullptr);
  view.show();
  world.stepFrame();
  EXPECT_EQ(hit(at(0.9f, 0.9f)), &inside);
}

TEST_F(UiHitTest, HitsFollowTheCanvasScaleOnOtherScreens) {
  SceneObject& corner = makeCanvas("Corner", 1);
  engine::RectLayout& l = corner.addChild("Pause").addComponent<engine::RectLayout>();
  l.pivot = {1, 1};
  l.setPoint({1, 1}, {-20, -20}, {100, 100});
  Button& pause = l.object().addComponent<Button>();
  // On a 1280x720 phone (scale 2/3) the 100-unit button spans x 1200..1266.7, 13.3 px in from the corner.
  const Vec2 phone{1280, 720};
  EXPECT_EQ(ui.hitTest({1280 - 14, 720 - 14}, phone), &pause);
  EXPECT_EQ(ui.hitTest({1280 - 79, 720 - 14}, phone), &pause);
  EXPECT_EQ(ui.hitTest({1280 - 82, 720 - 14}, phone), nullptr);
  EXPECT_EQ(ui.hitTest({1280 - 12, 720 - 12}, phone), nullptr);
  EXPECT_EQ(ui.hitTest({10, 10}, {0, 0}), nullptr);  // no screen: nothing to hit
}

TEST_F(UiHitTest, ClickThatReplacesTheScreenLeavesTheNewButtonHittable) {
  const engine::TemplateRef next = engine::makeTemplate("Next", [](SceneObject& r) {
    r.addComponent<Canvas>().setReferenceResolution(kScreen);
    button(r, "Continue", {0, 0}, {1, 1});
  });
  b.addListener([&] {
    root.destroy();
    world.instantiate(next);
  });
  Button* tapped = hit(at(0.3f, 0.3f));
  ASSERT_EQ(tapped, &b);
  EXPECT_TRUE(tapped->click());
  world.stepFrame();
  EXPECT_EQ(world.find("Screen"), nullptr);
  Button* after = hit(at(0.3f, 0.3f));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->object().name(), "Continue");
  EXPECT_EQ(ui.canvasCount(), 1u);
}

}  // namespace
