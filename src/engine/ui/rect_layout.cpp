// Layout arithmetic: anchors, offsets, pivot and scale, one level of the tree at a time.
#include "engine/ui/rect_layout.h"

#include <vector>

#include "engine/core/assert.h"
#include "engine/core/scene_object.h"
#include "engine/ui/animated_view.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

constexpr Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

// The pivot's position is read before the offsets change, then the box is rebuilt around it. With
// pivot 0.5, offsets -50 and 50 and a new size of 200, the position 0 stays and the offsets become
// -100 and 100.
void RectLayout::setSizeDelta(Vec2 size) {
  const Vec2 at = anchoredPosition();
  offsetMin = at - mul(size, pivot);
  offsetMax = offsetMin + size;
}

Vec2 RectLayout::anchoredPosition() const { return offsetMin + mul(sizeDelta(), pivot); }

void RectLayout::setAnchoredPosition(Vec2 position) {
  const Vec2 move = position - anchoredPosition();
  offsetMin = offsetMin + move;
  offsetMax = offsetMax + move;
}

// Sizes the box around the anchor first, then shifts both corners together. For size 100 x 40, a
// centred pivot and position (0, 30), the offsets go from (-50, -20) and (50, 20) to (-50, 10) and
// (50, 50).
void RectLayout::setPoint(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = anchor;
  offsetMin = offsetMax = {0, 0};
  setSizeDelta(size);
  setAnchoredPosition(position);
}

Rect RectLayout::screenRect(Vec2 screenSize) const { return screenRectOf(object(), screenSize); }

Canvas* owningCanvas(const SceneObject& object) {
  Canvas* outermost = nullptr;
  // The walk goes on past the first Canvas it meets, so a nested one gives way to the one above
  // it.
  for (const SceneObject* o = &object; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) outermost = c;
  return outermost;
}

LayoutFrame canvasLayoutFrame(const Canvas& canvas, Vec2 screenSize) {
  LayoutFrame f;
  f.rect = canvas.screenRect(screenSize);
  const float s = canvas.scaleFactor(screenSize);
  f.unitScale = {s, s};
  if (const auto* view = canvas.object().getComponent<AnimatedView>()) {
    // A canvas's own view fades or hides the whole screen; it has no parent to slide or scale against.
    f.alpha = view->alpha();
    f.visible = view->state() != AnimatedView::State::Hidden;
  }
  return f;
}

LayoutFrame childLayoutFrame(const LayoutFrame& parent, const SceneObject& child) {
  const Vec2 parentSize = parent.rect.size();
  // Starting from a copy is what makes a child with no RectLayout fill its parent, and it hands
  // down alpha and visibility.
  LayoutFrame f = parent;
  Vec2 pivot{0.5f, 0.5f};
  if (const auto* layout = child.getComponent<RectLayout>()) {
    // Both corners are measured from the parent's bottom-left. With a parent from 0 to 1000
    // pixels, anchor 0.5, offset -100 and unit scale 2, the edge lands at 500 - 200 = 300.
    f.rect.min = parent.rect.min + mul(parentSize, layout->anchorMin) + mul(layout->offsetMin, parent.unitScale);
    f.rect.max = parent.rect.min + mul(parentSize, layout->anchorMax) + mul(layout->offsetMax, parent.unitScale);
    pivot = layout->pivot;
  }

  Vec2 scale{child.localScale().x, child.localScale().y};
  Vec2 slide{0, 0};
  if (const auto* view = child.getComponent<AnimatedView>()) {
    scale = mul(scale, view->visualScale());
    // The slide is a fraction of the parent's size, so 1 moves the box by one whole parent width
    // or height.
    slide = mul(view->slideFraction(), parentSize);
    f.alpha *= view->alpha();
    f.visible = f.visible && view->state() != AnimatedView::State::Hidden;
  }
  // Scale about the pivot, then slide: a panel scaling in grows from its pivot wherever the slide puts it.
  const Vec2 p = lerp2(f.rect.min, f.rect.max, pivot);
  f.rect.min = p + mul(f.rect.min - p, scale) + slide;
  f.rect.max = p + mul(f.rect.max - p, scale) + slide;
  // Scaling the units too makes the offsets of everything below shrink or grow with this box.
  f.unitScale = mul(parent.unitScale, scale);
  return f;
}

LayoutFrame layoutFrame(const SceneObject& object, Vec2 screenSize) {
  std::vector<const SceneObject*> chain;  // object up to (and including) the outermost canvas's object
  const SceneObject* top = nullptr;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    chain.push_back(o);
    if (o->getComponent<Canvas>()) top = o;
  }
  ENGINE_ASSERT(top, "layoutFrame: the object is not under a Canvas; build interface objects below a Canvas");
  while (chain.back() != top) chain.pop_back();
  LayoutFrame f = canvasLayoutFrame(*top->getComponent<Canvas>(), screenSize);
  // The last entry is the canvas's own object, whose frame is already made, so the steps begin one
  // below it and end at `object`. When `object` is that canvas's object, no step runs.
  for (size_t i = chain.size() - 1; i-- > 0;) f = childLayoutFrame(f, *chain[i]);
  return f;
}

Rect screenRectOf(const SceneObject& object, Vec2 screenSize) { return layoutFrame(object, screenSize).rect; }

}  // namespace engine
