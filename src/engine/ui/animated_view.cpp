// AnimatedView timing and look.
#include "engine/ui/animated_view.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Frame steps of 1/60 s do not add up to a duration exactly in floating point; within this much of the end
// counts as there, so a 0.5 s show takes 30 frames, not 31.
constexpr double kSettleEpsilon = 1e-6;
}  // namespace

void AnimatedView::attached() { world().system<UiSystem>().addView(*this); }

void AnimatedView::detaching() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->removeView(*this);
}

void AnimatedView::activeChanged(bool nowActive, bool /*objectChanged*/) {
  if (nowActive && showOnEnable) {
    state_ = State::Hidden;
    progress_ = 0;
    show();
  }
}

void AnimatedView::show() {
  if (state_ == State::Shown || state_ == State::Showing) return;
  if (duration <= 0) return showInstant();
  state_ = State::Showing;
}

void AnimatedView::hide() {
  if (state_ == State::Hidden || state_ == State::Hiding) return;
  if (duration <= 0) return hideInstant();
  state_ = State::Hiding;
}

void AnimatedView::showInstant() {
  progress_ = 1;
  if (state_ != State::Shown) settle(State::Shown);
}

void AnimatedView::hideInstant() {
  progress_ = 0;
  if (state_ != State::Hidden) settle(State::Hidden);
}

void AnimatedView::settle(State s) {
  state_ = s;
  onSettled_.invoke(lifeToken(), s);
}

void AnimatedView::advance(double dt) {
  if (state_ != State::Showing && state_ != State::Hiding) return;
  if (duration <= 0) return state_ == State::Showing ? showInstant() : hideInstant();
  const double step = dt / double(duration);
  if (state_ == State::Showing) {
    progress_ = std::min(1.0, progress_ + step);
    if (progress_ >= 1.0 - kSettleEpsilon) showInstant();
  } else {
    progress_ = std::max(0.0, progress_ - step);
    if (progress_ <= kSettleEpsilon) hideInstant();
  }
}

float AnimatedView::easedProgress() const {
  const float t = float(progress_);
  return t * t * (3 - 2 * t);  // smoothstep: continuous in value and speed when a show turns into a hide
}

Vec2 AnimatedView::visualScale() const {
  if (style != Style::Scale) return {1, 1};
  const float s = easedProgress();
  return {s, s};
}

Vec2 AnimatedView::slideFraction() const {
  const float away = 1 - easedProgress();
  switch (style) {
    case Style::SlideFromLeft:
      return {-away, 0};
    case Style::SlideFromRight:
      return {away, 0};
    case Style::SlideFromTop:
      return {0, away};
    case Style::SlideFromBottom:
      return {0, -away};
    default:
      return {0, 0};
  }
}

float AnimatedView::alpha() const {
  if (style == Style::Fade) return easedProgress();
  return state_ == State::Hidden ? 0.0f : 1.0f;
}

}  // namespace engine
