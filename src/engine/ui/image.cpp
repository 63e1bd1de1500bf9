// Image fill clamping.
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

void Image::setFillAmount(float amount) {
  // Tested before the clamp, because NaN compares false with both bounds and std::clamp would pass
  // it through to fillAmount_.
  if (std::isnan(amount)) {
    world().log().warning("Image '" + object().name() + "': fill amount NaN ignored; pass a value in 0..1");
    return;
  }
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
