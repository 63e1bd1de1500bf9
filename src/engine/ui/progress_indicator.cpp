// ProgressIndicator: the fill chasing its target.
#include "engine/ui/progress_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Joins the UiSystem's list so that frameUpdate calls advance. The publish matters because advance
// returns early while the fill is at its target, so a resting bar would leave its image unset.
void ProgressIndicator::attached() {
  world().system<UiSystem>().addIndicator(*this);
  publish();
}

void ProgressIndicator::detaching() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->removeIndicator(*this);
}

void ProgressIndicator::setValue(float target) {
  if (std::isnan(target)) {
    world().log().warning("ProgressIndicator '" + object().name() + "': NaN value ignored; pass 0..1");
    return;
  }
  target_ = std::clamp(target, 0.0f, 1.0f);
  // Without a speed the fill is moved here, not at the next frame; otherwise publish repeats the
  // old fill until advance moves it.
  if (fillSpeed <= 0) displayed_ = target_;
  publish();
}

void ProgressIndicator::jumpTo(float value) {
  if (std::isnan(value)) {
    world().log().warning("ProgressIndicator '" + object().name() + "': NaN value ignored; pass 0..1");
    return;
  }
  target_ = displayed_ = std::clamp(value, 0.0f, 1.0f);
  publish();
}

void ProgressIndicator::advance(double dt) {
  if (displayed_ == target_) return;
  // fillSpeed is public and may drop to zero while a gap remains; a zero or negative step would
  // not reach the target.
  if (fillSpeed <= 0) {
    displayed_ = target_;
  } else {
    const float step = float(double(fillSpeed) * dt);
    // Within a hair of the target counts as there: frame steps of 1/60 s do not sum exactly.
    if (std::abs(target_ - displayed_) <= step + 1e-6f)
      displayed_ = target_;
    else
      displayed_ += displayed_ < target_ ? step : -step;
  }
  publish();
}

void ProgressIndicator::publish() {
  if (Image* image = fillImage.get()) image->setFillAmount(displayed_);
}

}  // namespace engine
