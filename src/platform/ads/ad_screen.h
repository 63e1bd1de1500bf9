// What the ad networks put on the screen, for whoever draws it (the desktop renderer draws the full-screen ad
// with its countdown and close button, and the banners in their corners) and for the automation interface.
// Headless nothing is drawn; what is shown is still reported here and recorded (ad_simulation.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/ui_types.h"
#include "platform/ads/admob.h"

namespace platform {

struct FullScreenAd {
  std::string network;    // "admob" or "vidrix"
  std::string kind;       // "interstitial", "rewarded" or "video"
  std::string placement;  // the Admob unit identifier or the Vidrix placement
  bool testAd = false;    // served in test mode or for a published test identifier
  // The countdown: until an interstitial's close button shows, until a video ends (0: it waits to be closed).
  double remainingSeconds = 0;
  // Whether the player's close button is up: an interstitial once its countdown is over, a plain video once it
  // can be skipped, a rewarded video only once it has been watched to the end.
  bool closable = false;
  bool operator==(const FullScreenAd&) const = default;
};

struct BannerOnScreen {
  std::string unitId;
  AdPosition position = AdPosition::Bottom;
  AdSize size;
  bool testAd = false;
  bool operator==(const BannerOnScreen&) const = default;
};

// The pixels of a screen of `screenSize` (origin bottom-left) that a banner covers: its size in
// density-independent pixels, at a phone's density (a phone held sideways is about kDpPerScreenHeight of them
// tall, whatever its resolution), at its position. The screens' layouts keep their controls out of it.
constexpr float kDpPerScreenHeight = 360;
engine::Rect bannerArea(const BannerOnScreen& banner, engine::Vec2 screenSize);

class AdScreen {
 public:
  virtual ~AdScreen();
  // The full-screen ad on top, if any (several can be open; the newest covers the others).
  virtual std::optional<FullScreenAd> fullScreen() const = 0;
  // The player's close button on that ad: true when it closed it, false (and nothing happens) while there is no
  // close button to press. A plain video closed before its end counts as skipped.
  virtual bool close() = 0;
  // The banners on screen, oldest first.
  virtual std::vector<BannerOnScreen> banners() const = 0;
};

}  // namespace platform
