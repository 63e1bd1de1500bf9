// UiSystem::takesPointer: whether a press lands on the interface at all (then it never turns the 3D view).
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace {

// Checks which presses the interface claims, using one HUD with a plain panel, a locked button and
// a caption that do not overlap, and then probing a point in each and one in empty space.
constexpr engine::Vec2 kScreen{1920, 1080};

TEST(UiPointer, PanelsAndLockedWidgetsTakeThePointerEmptyScreenDoesNot) {
  engine::World world;
  engine::SceneObject& root = world.createObject("Hud");
  root.addComponent<engine::Canvas>();
  engine::SceneObject& panel = world.createObject("Panel", &root);
  panel.addComponent<engine::RectLayout>().setAnchors({0, 0}, {0.5f, 0.5f});
  panel.addComponent<engine::Image>();
  engine::SceneObject& locked = world.createObject("Locked", &root);
  locked.addComponent<engine::RectLayout>().setAnchors({0.6f, 0.6f}, {0.8f, 0.8f});
  // The button has no Image, so it covers its area by itself: x 1152 to 1536 and y 648 to 864,
  // with the probe at (1340, 760) inside.
  locked.addComponent<engine::Button>().setInteractable(false);
  engine::SceneObject& caption = world.createObject("Caption", &root);
  caption.addComponent<engine::RectLayout>().setAnchors({0.6f, 0.1f}, {0.9f, 0.2f});
  caption.addComponent<engine::Label>().setText("Objective");  // labels pass taps by default

  auto& ui = world.system<engine::UiSystem>();
  EXPECT_TRUE(ui.takesPointer({100, 100}, kScreen));
  EXPECT_EQ(ui.hitTestSelectable({100, 100}, kScreen), nullptr) << "the panel swallows the tap";
  EXPECT_TRUE(ui.takesPointer({1340, 760}, kScreen));
  EXPECT_EQ(ui.hitTest({1340, 760}, kScreen), nullptr) << "locked: covers, never clicks";
  // The point lies inside the caption's box, x 1152 to 1728 and y 108 to 216, so it is the label
  // that lets it through.
  EXPECT_FALSE(ui.takesPointer({1500, 160}, kScreen));
  EXPECT_FALSE(ui.takesPointer({1800, 1000}, kScreen));
  panel.setActive(false);
  EXPECT_FALSE(ui.takesPointer({100, 100}, kScreen));
}

}  // namespace
