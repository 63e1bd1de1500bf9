// RectLayout: anchored placement of an interface object inside its parent's rectangle.
//
// The anchors are fractions of the parent rectangle (0,0 bottom-left, 1,1 top-right). Each corner of the object
// sits at its anchor plus an offset in reference units: equal anchors pin a fixed-size box to a point of the
// parent; spread anchors stretch the box with the parent. Reference units become pixels through the canvas scale
// factor, so a 100-unit margin stays the same share of the screen on every phone.
//
// The pivot is the object's own fixed point: anchoredPosition is where the pivot sits relative to the anchors,
// setSizeDelta grows the box around it, and the object's transform scale (x, y) shrinks or grows the laid-out
// box about it (the scale-in panels use that). The transform's position plays no part: move a widget with its
// offsets. An object with no RectLayout fills its parent.
//
// Layout is computed when asked (rendering, hit testing), never cached: screens are small and the answer must
// follow every change a handler makes in the same frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas;
class SceneObject;

class RectLayout : public Component {
 public:
  // Default: stretched over the whole parent with no margins, the same as having no RectLayout.
  Vec2 anchorMin{0, 0};
  Vec2 anchorMax{1, 1};
  Vec2 offsetMin{0, 0};  // bottom-left corner from its anchor, reference units
  Vec2 offsetMax{0, 0};  // top-right corner from its anchor, reference units
  Vec2 pivot{0.5f, 0.5f};

  void setAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // How much larger the box is than the span between its anchors (its size, when the anchors meet at a point).
  Vec2 sizeDelta() const { return offsetMax - offsetMin; }
  // Keeps the pivot where it is.
  void setSizeDelta(Vec2 size);
  // The pivot relative to the point between the anchors that the pivot's fractions give.
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 position);
  // A fixed-size box pinned to one point of the parent: anchors at `anchor`, pivot at `position` from it.
  void setPoint(Vec2 anchor, Vec2 position, Vec2 size);

  // The laid-out rectangle in screen pixels (origin bottom-left). The object must be under a Canvas.
  Rect screenRect(Vec2 screenSize) const;
};

// Where an interface object is on a screen: its rectangle, the pixels per reference unit of its offsets, the
// opacity its fading views give it, and whether a hidden view above it takes it off the screen.
struct LayoutFrame {
  Rect rect;
  Vec2 unitScale{1, 1};
  float alpha = 1;
  bool visible = true;
};

// The canvas whose screen `object` belongs to: the outermost Canvas on it or its ancestors, or null.
Canvas* owningCanvas(const SceneObject& object);
// The layout of any object under a Canvas (with or without a RectLayout of its own).
LayoutFrame layoutFrame(const SceneObject& object, Vec2 screenSize);
Rect screenRectOf(const SceneObject& object, Vec2 screenSize);
// One step down the tree: the frame of `child` given its parent's. Walks that visit a whole screen use this so
// that each object is laid out once.
LayoutFrame childLayoutFrame(const LayoutFrame& parent, const SceneObject& child);
// The frame of a root canvas's own object.
LayoutFrame canvasLayoutFrame(const Canvas& canvas, Vec2 screenSize);

}  // namespace engine
