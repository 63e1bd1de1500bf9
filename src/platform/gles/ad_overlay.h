// The ad networks' screen: what platform::AdScreen says is shown, drawn as the networks' own views
// would be on a phone, above the game's canvases and under its native dialogs.
//
// - A full-screen ad (interstitial, video, rewarded video) covers the whole game area: a stand-in creative named
//   after its network, kind and placement, an "Advertisement" or "Test ad" badge, the countdown AdScreen gives
//   and, once AdScreen says the ad can be closed, a close button in the top-right corner that calls
//   AdScreen::close(). Every tap on it is the ad's: the game beneath hears nothing, as it hears nothing on a phone
//   while the network's screen is up. The back key closes it when its close button is up and is the ad's either
//   way.
// - Banners sit where bannerArea (ad_screen.h) puts them; a tap on a banner is the banner's, not the game's.
// - A native dialog opened while an ad is up is drawn over it and stays usable (the router asks the dialogs first).
//
// One layout function serves drawing and hit testing, as for the dialogs, so the close button takes taps exactly
// where it is drawn.
#pragma once

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui_types.h"
#include "platform/ads/ad_screen.h"
#include "platform/gles/text_layout.h"

namespace platform {

class Painter2D;

struct FullScreenAdLayout {
  engine::Rect screen;  // all of it is the ad's
  engine::Rect badge;   // "Advertisement" or "Test ad"
  TextLayout badgeText;
  TextLayout source;       // network, kind and placement
  engine::Rect countdown;  // empty when there is no countdown to show
  TextLayout countdownText;
  engine::Rect closeButton;  // empty while the ad cannot be closed
  engine::Rect closeTarget;  // the close button with a margin: what a finger hits
  engine::Rect creative;     // the stand-in advertisement in the middle
  engine::Rect icon;
  TextLayout headline;
  TextLayout body;
  engine::Rect action;  // the creative's call to action: drawn, but a tap on it is just a tap on the ad
  TextLayout actionText;
};

FullScreenAdLayout layoutFullScreenAd(const FullScreenAd& ad, engine::Vec2 screenSize, const FontMetrics& metrics);

// What a pointer does to the ads on screen, and how they are drawn.
class AdOverlay {
 public:
  // The ads come from the world's AdScreen service; a world without one shows none.
  explicit AdOverlay(engine::World& world) : world_(world) {}

  // Whether a full-screen ad covers the game.
  bool covers() const;
  // Whether a banner is at that point.
  bool bannerAt(engine::Vec2 point, engine::Vec2 screenSize) const;
  // A press: true when it is the ads' (anywhere while a full-screen ad covers the game, or on a banner).
  bool pointerDown(engine::Vec2 point, engine::Vec2 screenSize, const FontMetrics& metrics);
  // The release of a press the ads took: pressed and released on the close button of the same ad, it closes it.
  void pointerUp(engine::Vec2 point, engine::Vec2 screenSize, const FontMetrics& metrics);
  void pointerCancel() { pressed_.reset(); }
  // The back key: false when no full-screen ad covers the game. Otherwise the key is the ad's, and it closes the
  // ad when its close button is up.
  bool back();

  void draw(Painter2D& painter, engine::Vec2 screenSize, engine::Vec2 pointer) const;

 private:
  // The close button pressed, with the ad it belongs to (a release on another ad that came up meanwhile closes
  // nothing).
  struct PressedClose {
    std::string network, kind, placement;
  };
  AdScreen* screen() const { return world_.findService<AdScreen>(); }
  bool onClose(const PressedClose& pressed, const FullScreenAd& ad) const;

  engine::World& world_;
  std::optional<PressedClose> pressed_;
};

}  // namespace platform
