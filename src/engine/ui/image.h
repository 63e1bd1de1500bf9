// Image: a coloured, optionally textured rectangle (panel backgrounds, icons, bar fills, full-screen shades).
//
// An image is also what stops a tap: with raycastTarget set (the default, as a panel should swallow the taps
// that land on it) it hides everything drawn beneath it from hit testing. Decorations laid over buttons clear it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

// How the renderer shows a partial fillAmount.
enum class FillMethod {
  None,        // drawn whole, fillAmount unused
  Horizontal,  // from the left edge
  Vertical,    // from the bottom edge
  Radial,      // clockwise from twelve o'clock
};

class Image : public Component {
 public:
  UiColor color = UiColor::white();
  std::string texture;  // a named texture for the renderer; empty: a flat colour
  bool raycastTarget = true;
  FillMethod fillMethod = FillMethod::None;
  bool preserveAspect = false;
  // A flat image's corners, rounded by this radius in reference units (0: square). Images of buttons and the
  // other widgets are rounded by the renderer whatever this says.
  float cornerRadius = 0;
  // A soft shadow under it: a card or a panel that floats over what lies beneath.
  bool dropShadow = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1. A NaN (a division by a zero total, usually) is refused with a warning and changes nothing.
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
