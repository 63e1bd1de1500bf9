// AnimatedView: a panel that slides, scales or fades in and out (menus, dialogs, result cards).
//
// show() and hide() animate the view's progress between 0 (hidden) and 1 (shown) over `duration` seconds of
// game time; the UiSystem advances it once per frame while the view is active and enabled, so a view on an
// inactive screen holds still. Reversing half-way (hide during Showing) turns back from where it is, taking the
// matching share of the duration. Hiding does not deactivate the object: the game does that when it is ready.
//
// The layout applies the view's look to its object and everything under it: Scale grows the box about its
// pivot, the slides move it in from one parent width (or height) away, Fade changes the opacity the renderer
// uses. A view that is Hidden takes no taps whatever its style; while it moves it does (a player may tap a
// panel that is still sliding in).
// A new view starts Shown, so a panel without animation looks as built.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/member_list.h"
#include "engine/ui/handler_list.h"

namespace engine {

class AnimatedView : public Component {
 public:
  enum class State { Hidden, Showing, Shown, Hiding };
  enum class Style { Scale, SlideFromLeft, SlideFromRight, SlideFromTop, SlideFromBottom, Fade };

  Style style = Style::Scale;
  float duration = 0.3f;      // seconds for a whole show or hide; <= 0 changes at once
  bool showOnEnable = false;  // each activation starts hidden and shows (screens that animate in when opened)

  void show();
  void hide();
  void showInstant();
  void hideInstant();

  State state() const { return state_; }
  // 0 hidden .. 1 shown, linear in time.
  float progress() const { return float(progress_); }
  // progress through an ease-in-out curve: what the look uses.
  float easedProgress() const;

  // The look at this moment, for the layout and the renderer.
  Vec2 visualScale() const;
  // In units of the parent's size: (-1, 0) is one parent-width to the left.
  Vec2 slideFraction() const;
  float alpha() const;

  // Raised when the view settles Shown or Hidden (at the end of an animation or by an instant change).
  void addListener(std::function<void(State)> handler) { onSettled_.add(std::move(handler)); }

 protected:
  void attached() override;
  void activeChanged(bool nowActive, bool objectChanged) override;
  void detaching() override;

 private:
  ListSlot uiSlot_;  // in the UiSystem's list while attached
  friend class UiSystem;
  void advance(double dt);
  void settle(State s);

  State state_ = State::Shown;
  double progress_ = 1;
  HandlerList<State> onSettled_;
};

}  // namespace engine
