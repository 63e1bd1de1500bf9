// Where a banner sits on the screen (see ad_screen.h).
#include "platform/ads/ad_screen.h"

#include <algorithm>

namespace platform {

// Scales a banner's size to pixels, clamps it to the screen, then anchors the rectangle by
// position.
AdScreen::~AdScreen() = default;

engine::Rect bannerArea(const BannerOnScreen& banner, engine::Vec2 screen) {
  // A screen 720 pixels high gives 2 pixels per unit, so a 320 by 50 banner covers 640 by 100.
  const float dp = std::max(screen.y, 1.0f) / kDpPerScreenHeight;
  const float w = std::min(float(banner.size.width) * dp, screen.x);
  const float h = std::min(float(banner.size.height) * dp, screen.y);
  // Starts at bottom centre with y growing upwards; the cases change only what differs, so Bottom
  // changes nothing.
  float x = (screen.x - w) * 0.5f, y = 0;
  switch (banner.position) {
    case AdPosition::Top:
      y = screen.y - h;
      break;
    case AdPosition::Bottom:
      break;
    case AdPosition::TopLeft:
      x = 0;
      y = screen.y - h;
      break;
    case AdPosition::TopRight:
      x = screen.x - w;
      y = screen.y - h;
      break;
    case AdPosition::BottomLeft:
      x = 0;
      break;
    case AdPosition::BottomRight:
      x = screen.x - w;
      break;
    case AdPosition::Center:
      y = (screen.y - h) * 0.5f;
      break;
  }
  return {{x, y}, {x + w, y + h}};
}

}  // namespace platform
