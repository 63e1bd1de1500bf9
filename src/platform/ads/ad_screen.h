// What the ad networks put on the screen, for whoever draws it (the desktop renderer draws the full-screen ad
// with its countdown and close button, and the banners in their corners) and for the automation interface.
// Headless nothing is drawn; what is shown is still reported here and recorded (ad_simulation.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/admob.h"

namespace platform {

struct FullScreenAd {
  std::string network;          // "admob" or "vidrix"
  std::string kind;             // "interstitial", "rewarded" or "video"
  std::string placement;        // the Admob unit identifier or the Vidrix placement
  bool testAd = false;          // served in test mode or for a published test identifier
  double remainingSeconds = 0;  // until it ends by itself (0: it waits to be closed)
  bool operator==(const FullScreenAd&) const = default;
};

struct BannerOnScreen {
  std::string unitId;
  AdPosition position = AdPosition::Bottom;
  AdSize size;
  bool testAd = false;
  bool operator==(const BannerOnScreen&) const = default;
};

class AdScreen {
 public:
  virtual ~AdScreen();
  // The full-screen ad on top, if any (several can be open; the newest covers the others).
  virtual std::optional<FullScreenAd> fullScreen() const = 0;
  // The player's close button on that ad. A video closed before its end counts as skipped and pays nothing.
  virtual void close() = 0;
  // The banners on screen, oldest first.
  virtual std::vector<BannerOnScreen> banners() const = 0;
};

}  // namespace platform
