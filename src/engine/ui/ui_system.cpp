// UiSystem: registration, the per-frame pass, and hit testing.
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/animated_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_indicator.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

bool takesTaps(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (dynamic_cast<const Selectable*>(c.get())) return true;
    if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) return true;
    if (const auto* label = dynamic_cast<const Label*>(c.get()); label && label->raycastTarget) return true;
  }
  return false;
}

// The topmost object under `point` that takes taps, in the subtree of `o` (whose frame is `frame`). Reverse draw
// order: the last child drawn is asked first, and an object only after everything drawn over it.
const SceneObject* topmostTarget(const SceneObject& o, const LayoutFrame& frame, Vec2 point) {
  if (!o.activeInHierarchy() || o.isDestroyed() || !frame.visible) return nullptr;
  for (size_t i = o.childCount(); i-- > 0;) {
    const SceneObject& child = o.child(i);
    if (!child.activeInHierarchy()) continue;  // skip before laying out: most hidden screens are inactive
    if (const SceneObject* hit = topmostTarget(child, childLayoutFrame(frame, child), point)) return hit;
  }
  return frame.rect.contains(point) && takesTaps(o) ? &o : nullptr;
}

// The widget a tap on `hit` goes to: the nearest enabled Selectable on it or above it, within its canvas.
Selectable* receiverOf(const SceneObject& hit, const SceneObject& canvasObject) {
  for (const SceneObject* o = &hit; o; o = o->parent()) {
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
    if (o == &canvasObject) break;
  }
  return nullptr;
}

// Top first: the reverse of drawOrder().
bool drawnAbove(const Canvas* a, const Canvas* b) {
  if (a->sortOrder() != b->sortOrder()) return a->sortOrder() > b->sortOrder();
  return a->creationSerial() > b->creationSerial();
}

}  // namespace

uint64_t UiSystem::addCanvas(Canvas& canvas) {
  canvases_.add(canvas, canvas.uiSlot_);
  return nextCanvasSerial_++;
}

void UiSystem::removeCanvas(Canvas& canvas) { canvases_.remove(canvas.uiSlot_); }
void UiSystem::addView(AnimatedView& view) { views_.add(view, view.uiSlot_); }
void UiSystem::removeView(AnimatedView& view) { views_.remove(view.uiSlot_); }
void UiSystem::addIndicator(ProgressIndicator& bar) { indicators_.add(bar, bar.uiSlot_); }
void UiSystem::removeIndicator(ProgressIndicator& bar) { indicators_.remove(bar.uiSlot_); }

std::vector<Canvas*> UiSystem::drawOrder() const {
  std::vector<Canvas*> out;
  for (size_t i = 0; i < canvases_.size(); ++i)
    if (Canvas* c = canvases_[i]; c && c->isActiveAndEnabled() && !c->object().isDestroyed() && c->isRoot())
      out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return drawnAbove(b, a); });
  return out;
}

const SceneObject* UiSystem::topmostHit(Vec2 screenPoint, Vec2 screenSize, const SceneObject** canvasObject) const {
  if (!(screenSize.x > 0 && screenSize.y > 0)) return nullptr;
  std::vector<Canvas*> order = drawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Canvas& canvas = **it;
    const SceneObject& root = canvas.object();
    if (const SceneObject* hit = topmostTarget(root, canvasLayoutFrame(canvas, screenSize), screenPoint)) {
      *canvasObject = &root;
      return hit;
    }
  }
  return nullptr;
}

Selectable* UiSystem::hitTestSelectable(Vec2 screenPoint, Vec2 screenSize) {
  const SceneObject* root = nullptr;
  const SceneObject* hit = topmostHit(screenPoint, screenSize, &root);
  return hit ? receiverOf(*hit, *root) : nullptr;  // whatever is hit first decides, even when it is only an image
}

bool UiSystem::takesPointer(Vec2 screenPoint, Vec2 screenSize) {
  const SceneObject* root = nullptr;
  return topmostHit(screenPoint, screenSize, &root) != nullptr;
}

Button* UiSystem::hitTest(Vec2 screenPoint, Vec2 screenSize) {
  auto* button = dynamic_cast<Button*>(hitTestSelectable(screenPoint, screenSize));
  return button && button->interactable() ? button : nullptr;
}

void UiSystem::frameUpdate(double dt) {
  // Handlers run from here (a view settling) may create widgets, which join at the end of the lists and start
  // moving next frame, or destroy them, which leaves holes that are closed below.
  const size_t viewCount = views_.size();
  for (size_t i = 0; i < viewCount; ++i)
    if (AnimatedView* v = views_[i]; v && v->isActiveAndEnabled()) v->advance(dt);
  const size_t barCount = indicators_.size();
  for (size_t i = 0; i < barCount; ++i)
    if (ProgressIndicator* p = indicators_[i]; p && p->isActiveAndEnabled()) p->advance(dt);
  canvases_.compact([](Canvas& c) -> ListSlot& { return c.uiSlot_; });
  views_.compact([](AnimatedView& v) -> ListSlot& { return v.uiSlot_; });
  indicators_.compact([](ProgressIndicator& p) -> ListSlot& { return p.uiSlot_; });
}

}  // namespace engine
