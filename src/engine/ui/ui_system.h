// UiSystem: the interface's part of the frame loop, and the question "what did the player tap?".
//
// The widgets that need it join in attached() and leave in detaching(): canvases (for draw order), animated
// views and progress bars (to move them each frame). Buttons, images and labels need no registration: hit
// testing walks the canvases' trees, so the answer always reflects the scene as it is now.
//
// Hit testing follows the draw order: canvases from the top (highest sort order; later created on top among
// equals), and inside a canvas later siblings and children over their parents and earlier siblings. The
// topmost thing under the point that takes taps decides: an Image with raycastTarget, a Label with
// raycastTarget, or a Selectable widget (which covers its own box even with no image). From that object the tap
// goes to the nearest enabled Selectable on it or its ancestors, as a caption's tap goes to its button; if there
// is none, the tap is swallowed and nothing below it is asked. Inactive objects, objects already destroyed this
// frame and Hidden animated views (with all under them) take no taps.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/member_list.h"
#include "engine/core/world.h"

namespace engine {

class AnimatedView;
class Button;
class Canvas;
class ProgressIndicator;
class Selectable;

class UiSystem : public EngineSystem {
 public:
  // Last in the frame update, after navigation (100), animators (200), tweens (300) and audio (1000): the
  // interface shows the frame as the world's systems left it, and a handler that runs when a view settles sees
  // this frame's agents, poses, tweens and sounds.
  static constexpr int kOrder = 2000;

  // One per world, made by World::system<UiSystem>() when the first canvas, view or bar joins.
  explicit UiSystem(World& /*world*/) {}
  int order() const override { return kOrder; }

  // The topmost Button under a screen point (pixels, origin bottom-left) on a screen of that size, when that
  // button is interactable; null when nothing, something else, or a non-interactable widget is on top there.
  Button* hitTest(Vec2 screenPoint, Vec2 screenSize);
  // The topmost Selectable under the point, interactable or not (a drag on a slider, a tap on a toggle); null
  // when nothing that takes taps is there or what is there is not a widget.
  Selectable* hitTestSelectable(Vec2 screenPoint, Vec2 screenSize);
  // Whether anything of the interface takes taps at the point: a widget, or a panel that swallows them. The
  // desktop turns the player's view only with drags that start where this is false (on the 3D view itself).
  bool takesPointer(Vec2 screenPoint, Vec2 screenSize);
  // Root canvases that are active and enabled, bottom first: the order they are drawn in.
  std::vector<Canvas*> drawOrder() const;

  // Moves animated views and progress bars on by one frame of game time.
  void frameUpdate(double dt) override;

  size_t canvasCount() const { return canvases_.count(); }
  size_t viewCount() const { return views_.count(); }
  size_t indicatorCount() const { return indicators_.count(); }

 private:
  friend class Canvas;
  friend class AnimatedView;
  friend class ProgressIndicator;

  // The topmost object that takes taps under the point, and the object of its root canvas; null when none.
  const SceneObject* topmostHit(Vec2 screenPoint, Vec2 screenSize, const SceneObject** canvasObject) const;

  uint64_t addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  void addView(AnimatedView& view);
  void removeView(AnimatedView& view);
  void addIndicator(ProgressIndicator& bar);
  void removeIndicator(ProgressIndicator& bar);

  // Leaving members become holes, closed after the frame update (whose handlers may destroy or create widgets).
  MemberList<Canvas> canvases_;
  MemberList<AnimatedView> views_;
  MemberList<ProgressIndicator> indicators_;
  uint64_t nextCanvasSerial_ = 1;
};

}  // namespace engine
