// Anchored layout: anchors that stretch or pin, offsets, pivots, transform scale, nested boxes, and the canvas
// scale factor on the phone shapes the game ships on.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

using engine::Canvas;
using engine::Rect;
using engine::RectLayout;
using engine::SceneObject;
using engine::Vec2;
using engine::World;

namespace {

// Lays RectLayout boxes out on a canvas and compares the resulting screen rectangles with values
// worked out by hand. Screen supplies the world, the root object and its canvas, the tests hang
// boxes below that root, and expectRect compares the outcome edge by edge. The tables run each row
// on a fresh Screen, so no row sees boxes or settings left by another. Coordinates are pixels with
// y growing upwards from the bottom-left corner, which is why a top-right margin is a negative
// offset.
constexpr Vec2 kFullHd{1920, 1080};

// Each edge is compared separately, so a failure names the side that moved. The tolerance of a
// thousandth of a pixel absorbs float rounding from factors such as 2/3. Nothing is reordered
// first, so a rectangle whose max lies below its min has to match as it is.
void expectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.min.x, want.min.x, 1e-3f);
  EXPECT_NEAR(got.min.y, want.min.y, 1e-3f);
  EXPECT_NEAR(got.max.x, want.max.x, 1e-3f);
  EXPECT_NEAR(got.max.y, want.max.y, 1e-3f);
}

// The members are initialised in the order they are declared: root needs the world and canvas
// needs root, so the order must stay.
struct Screen {
  World world;
  SceneObject& root = world.createObject("Canvas");
  Canvas& canvas = root.addComponent<Canvas>();
  Screen() { canvas.setReferenceResolution(kFullHd); }
};

// The set function gets the object as well as its layout, because the scale rows change the
// object's transform and not the layout.
struct LayoutCase {
  const char* name;
  std::function<void(RectLayout&, SceneObject&)> set;
  Rect expect;
};

TEST(UiLayout, AnchorsOffsetsPivotAndScaleAtReferenceResolution) {
  const LayoutCase cases[] = {
      {"default stretches over the parent", [](RectLayout&, SceneObject&) {}, {{0, 0}, {1920, 1080}}},
      {"stretch with margins",
       [](RectLayout& l, SceneObject&) {
         // Offsets are added to the anchored edges: 1920 - 30 = 1890 and 1080 - 40 = 1040.
         l.offsetMin = {10, 20};
         l.offsetMax = {-30, -40};
       },
       {{10, 20}, {1890, 1040}}},
      {"partial stretch",
       [](RectLayout& l, SceneObject&) {
         l.setAnchors({0.25f, 0.5f}, {0.75f, 1});
       },
       {{480, 540}, {1440, 1080}}},
      {"point anchor, centred pivot",
       [](RectLayout& l, SceneObject&) {
         // No pivot is set here, so the row also pins the default to the centre: half of 200x100
         // lies on each side of (960, 540).
         l.setPoint({0.5f, 0.5f}, {0, 0}, {200, 100});
       },
       {{860, 490}, {1060, 590}}},
      {"point anchor, bottom-left pivot",
       [](RectLayout& l, SceneObject&) {
         l.pivot = {0, 0};
         l.setPoint({0.5f, 0.5f}, {0, 0}, {200, 100});
       },
       {{960, 540}, {1160, 640}}},
      {"point anchor, top-right pivot",
       [](RectLayout& l, SceneObject&) {
         // The pivot is the point of the box that sits on the anchor, so the box now extends left
         // and down: 960 - 200 = 760 and 540 - 100 = 440.
         l.pivot = {1, 1};
         l.setPoint({0.5f, 0.5f}, {0, 0}, {200, 100});
       },
       {{760, 440}, {960, 540}}},
      {"pinned to the top-right corner with a margin",
       [](RectLayout& l, SceneObject&) {
         // The anchor is (1920, 1080) and the shift puts the box's top-right corner at (1900,
         // 1060); the size then reaches back to (1800, 1010).
         l.pivot = {1, 1};
         l.setPoint({1, 1}, {-20, -20}, {100, 50});
       },
       {{1800, 1010}, {1900, 1060}}},
      {"transform scale about a centred pivot",
       [](RectLayout&, SceneObject& o) {
         // Half the size about (960, 540) leaves 480 to each side and 270 above and below.
         o.setLocalScale({0.5f, 0.5f, 1});
       },
       {{480, 270}, {1440, 810}}},
      {"transform scale about a bottom-left pivot",
       [](RectLayout& l, SceneObject& o) {
         l.pivot = {0, 0};
         o.setLocalScale({0.5f, 0.5f, 1});
       },
       {{0, 0}, {960, 540}}},
      {"offsets past each other give an empty box",
       [](RectLayout& l, SceneObject&) {
         // Both anchors meet at x = 960, so the edges land at 970 and 950. The crossed edges are
         // returned as they are, neither swapped nor merged into one.
         l.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
         l.offsetMin = {10, 0};
         l.offsetMax = {-10, 0};
       },
       {{970, 540}, {950, 540}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    SceneObject& panel = s.root.addChild("Panel");
    RectLayout& layout = panel.addComponent<RectLayout>();
    c.set(layout, panel);
    expectRect(layout.screenRect(kFullHd), c.expect);
  }
}

TEST(UiLayout, SizeDeltaGrowsAboutThePivotAndAnchoredPositionMovesIt) {
  Screen s;
  RectLayout& l = s.root.addChild("Panel").addComponent<RectLayout>();
  l.pivot = {0, 1};  // top-left fixed
  l.setPoint({0, 1}, {40, -40}, {100, 100});
  expectRect(l.screenRect(kFullHd), {{40, 940}, {140, 1040}});
  // The top-left corner stays at (40, 1040), so the growth goes right to 340 and down to 840.
  l.setSizeDelta({300, 200});
  expectRect(l.screenRect(kFullHd), {{40, 840}, {340, 1040}});
  EXPECT_EQ(l.anchoredPosition(), (Vec2{40, -40}));
  // The corner returns to its anchor at (0, 1080) and the new size is kept, hence the bottom edge
  // at 880.
  l.setAnchoredPosition({0, 0});
  expectRect(l.screenRect(kFullHd), {{0, 880}, {300, 1080}});
}

TEST(UiLayout, NestedBoxesLayOutInTheirParentAndInheritItsScale) {
  Screen s;
  SceneObject& panel = s.root.addChild("Panel");
  RectLayout& pl = panel.addComponent<RectLayout>();
  pl.setAnchors({0.5f, 0}, {1, 0.5f});  // bottom-right quarter: (960,0)-(1920,540)
  SceneObject& inner = panel.addChild("Inner");
  RectLayout& il = inner.addComponent<RectLayout>();
  // The left half of the panel is x 960 to 1440 over its full height of 540; the margins of 10
  // then give (970, 10) to (1430, 530).
  il.setAnchors({0, 0}, {0.5f, 1});
  il.offsetMin = {10, 10};
  il.offsetMax = {-10, -10};
  SceneObject& fill = inner.addChild("Fill");  // no RectLayout: fills its parent
  expectRect(panel.getComponent<RectLayout>()->screenRect(kFullHd), {{960, 0}, {1920, 540}});
  expectRect(il.screenRect(kFullHd), {{970, 10}, {1430, 530}});
  expectRect(engine::screenRectOf(fill, kFullHd), {{970, 10}, {1430, 530}});

  // Halving the panel about its bottom-left corner halves its child's margins too, as scaling a picture would.
  pl.pivot = {0, 0};
  // Every distance from the corner (960, 0) halves: 970 becomes 965, 1430 becomes 1195 and 530
  // becomes 265.
  panel.setLocalScale({0.5f, 0.5f, 1});
  expectRect(il.screenRect(kFullHd), {{965, 5}, {1195, 265}});
}

struct AspectCase {
  const char* name;
  Vec2 screen;
  float match;
  float scale;  // expected scale factor, worked out by hand
};

TEST(UiLayout, ScaleFactorAndPinnedButtonAcrossPhoneShapes) {
  // Reference 1920x1080. 16:9 at 1280x720 scales by 2/3 whatever the match; the wider 19.5:9 phone and the
  // squarer 4:3 tablet differ in width only, so the match factor decides between the width ratio (0), the
  // height ratio (1) and their geometric mean (0.5).
  const AspectCase cases[] = {
      {"16:9, width", {1280, 720}, 0, 2.0f / 3},
      {"16:9, blend", {1280, 720}, 0.5f, 2.0f / 3},
      {"16:9, height", {1280, 720}, 1, 2.0f / 3},
      {"19.5:9, width", {2340, 1080}, 0, 1.21875f},
      {"19.5:9, blend", {2340, 1080}, 0.5f, 1.1039701f},
      {"19.5:9, height", {2340, 1080}, 1, 1},
      {"4:3, width", {1440, 1080}, 0, 0.75f},
      {"4:3, blend", {1440, 1080}, 0.5f, 0.8660254f},
      {"4:3, height", {1440, 1080}, 1, 1},
  };
  // The blend rows are square roots when the height ratio is 1: the root of 1.21875 is about
  // 1.10397, and the root of 0.75 about 0.86603.
  for (const AspectCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.canvas.setMatchWidthOrHeight(c.match);
    EXPECT_NEAR(s.canvas.scaleFactor(c.screen), c.scale, 1e-5f);
    // A 200x100 button pinned 20 units in from the bottom-right corner keeps its place and its share.
    RectLayout& l = s.root.addChild("Button").addComponent<RectLayout>();
    l.pivot = {1, 0};
    l.setPoint({1, 0}, {-20, 20}, {200, 100});
    const float k = c.scale;
    // The far edge is 20 + 200 = 220 units from the right and the top 20 + 100 = 120 units up, all
    // times k. At 1280x720 that is x 1133.3 to 1266.7 and y 13.3 to 80.
    expectRect(l.screenRect(c.screen), {{c.screen.x - 220 * k, 20 * k}, {c.screen.x - 20 * k, 120 * k}});
    // A stretched panel ignores the scale: it follows the screen.
    RectLayout& bar = s.root.addChild("TopBar").addComponent<RectLayout>();
    bar.setAnchors({0, 0.9f}, {1, 1});
    expectRect(bar.screenRect(c.screen), {{0, c.screen.y * 0.9f}, {c.screen.x, c.screen.y}});
  }
}

TEST(UiLayout, CanvasInputsAreCheckedAndEmptyScreensLayOutToNothing) {
  Screen s;
  s.canvas.setMatchWidthOrHeight(3);
  EXPECT_EQ(s.canvas.matchWidthOrHeight(), 1);
  // Besides showing the lower clamp, this leaves the match at 0, and the wide-phone figures
  // further down depend on that.
  s.canvas.setMatchWidthOrHeight(-1);
  EXPECT_EQ(s.canvas.matchWidthOrHeight(), 0);
  EXPECT_EQ(s.canvas.scaleFactor({0, 0}), 0);
  // One zero side is enough to make the whole size zero, so no division by a zero scale can leak
  // out.
  EXPECT_EQ(s.canvas.referenceSize({0, 720}), (Vec2{0, 0}));
  const Vec2 wide = s.canvas.referenceSize({2340, 1080});  // matching width: the wide phone shows less height
  EXPECT_NEAR(wide.x, 1920, 1e-2f);
  EXPECT_NEAR(wide.y, 1080 / 1.21875f, 1e-2f);
  // A death test runs its statement in a child process, so the canvas here keeps its reference
  // resolution. The text is matched against what the child writes to its error output.
  EXPECT_DEATH(s.canvas.setReferenceResolution({0, 1080}), "both sides must be positive");
  SceneObject& loose = s.world.createObject("NotOnACanvas");
  EXPECT_DEATH(engine::screenRectOf(loose, kFullHd), "not under a Canvas");
}

TEST(UiLayout, NestedCanvasLaysOutAsPartOfTheOuterScreen) {
  Screen s;
  s.canvas.setReferenceResolution({960, 540});  // the outer canvas decides the scale: 2 at full HD
  SceneObject& inner = s.root.addChild("Inner");
  inner.addComponent<RectLayout>().setAnchors({0.5f, 0.5f}, {1, 1});
  Canvas& innerCanvas = inner.addComponent<Canvas>();
  // This reference must have no effect. The box of 10 units comes out 20 pixels wide, from 960 to
  // 980, because only the outer factor of 2 applies.
  innerCanvas.setReferenceResolution({100, 100});
  EXPECT_FALSE(innerCanvas.isRoot());
  EXPECT_EQ(engine::owningCanvas(inner), &s.canvas);
  RectLayout& box = inner.addChild("Box").addComponent<RectLayout>();
  box.pivot = {0, 0};
  box.setPoint({0, 0}, {0, 0}, {10, 10});
  expectRect(box.screenRect(kFullHd), {{960, 540}, {980, 560}});
}

}  // namespace
