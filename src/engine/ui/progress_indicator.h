// ProgressIndicator: a bar that fills towards a target (loading, level timers, experience).
//
// setValue sets the target; the shown fill follows at `fillSpeed` (fraction of the whole bar per second of game
// time), so a jump in progress reads as a smooth fill. The UiSystem moves it once per frame while the bar is
// active and enabled. With fillSpeed <= 0 the fill jumps to the target at once. A fill Image, when given, has its
// fillAmount kept equal to the shown fill, so the renderer needs nothing special for bars.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/member_list.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"

namespace engine {

class ProgressIndicator : public Component {
 public:
  float fillSpeed = 1;
  Ref<Image> fillImage;  // optional
  UiColor fillColor = UiColor::white();
  UiColor backgroundColor = UiColor::rgb(0x202020);

  // The target, 0..1.
  float value() const { return target_; }
  // Clamped to 0..1; NaN is refused with a warning.
  void setValue(float target);
  // Target and shown fill both, at once (a bar reused from the start).
  void jumpTo(float value);
  // The fill on screen now.
  float displayed() const { return displayed_; }

 protected:
  void attached() override;
  void detaching() override;

 private:
  ListSlot uiSlot_;  // in the UiSystem's list while attached
  friend class UiSystem;
  void advance(double dt);
  void publish();

  float target_ = 0;
  float displayed_ = 0;
};

}  // namespace engine
