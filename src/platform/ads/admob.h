// The Admob network's client: banner views, interstitials and the shared rewarded-video client, as the game's
// advertising manager calls them. No real network is reachable from this platform; simulated_admob.h implements
// the interface, and a binding to the network's own library would replace that one file.
//
// The client's rules, which every implementation keeps:
// - Every callback (loaded, failed to load, rewarded) arrives on the main thread, in a frame, and never inside
//   the call that caused it: a handler may therefore call back into the client (load again, destroy) freely.
// - A banner view or an interstitial lives in the network's own layer until destroy(): dropping the last handle
//   to it neither hides it nor stops its load. destroy() stops its callbacks at once. A banner view leaves the
//   screen at once; an interstitial already on screen plays on until it is closed (it is the network's screen).
// - A banner view shows itself when an ad has loaded into it, unless it was hidden.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_request.h"

namespace platform {

// Where a banner sits on the screen; the numbers are the client's.
enum class AdPosition : int {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

struct AdSize {
  int width = 0;  // density-independent pixels
  int height = 0;
  static constexpr AdSize standardBanner() { return {320, 50}; }
  bool operator==(const AdSize&) const = default;
};

struct AdError {
  std::string message;
};

// What a watched rewarded video pays, as the network's dashboard configures it.
struct AdReward {
  std::string type;
  double amount = 0;
};

class AdmobInterstitial {
 public:
  virtual ~AdmobInterstitial();
  virtual const std::string& unitId() const = 0;
  // Starts loading an ad; a load still running is abandoned for the new one.
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  // Shows the loaded ad full screen; an ad can be shown once. Without a loaded ad it shows nothing.
  virtual void show() = 0;
  virtual void destroy() = 0;
};

class AdmobBannerView {
 public:
  using LoadedHandler = std::function<void(AdmobBannerView& sender)>;
  using FailedHandler = std::function<void(AdmobBannerView& sender, const AdError& error)>;

  virtual ~AdmobBannerView();
  virtual const std::string& unitId() const = 0;
  virtual void addLoadedHandler(LoadedHandler handler) = 0;
  virtual void addFailedToLoadHandler(FailedHandler handler) = 0;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
};

// One per network, shared by every caller: loads and shows one rewarded video at a time.
class AdmobRewardedVideo {
 public:
  using RewardedHandler = std::function<void(AdmobRewardedVideo& sender, const AdReward& reward)>;

  virtual ~AdmobRewardedVideo();
  // Starts loading a video for `unitId`; a load still running is abandoned for the new one. Loading while a
  // video plays is allowed (the next one is ready sooner).
  virtual void load(const AdRequest& request, const std::string& unitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  // Handlers stay for the client's whole life; adding one twice makes it hear every reward twice.
  virtual void addRewardedHandler(RewardedHandler handler) = 0;
};

class AdmobNetwork {
 public:
  // The identifiers the network publishes for development: they always serve test ads, never paid ones.
  struct TestIds {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
  };

  virtual ~AdmobNetwork();
  // Starts the network; `onComplete` is called once it is up (the game need not wait for it).
  virtual void initialize(std::function<void()> onComplete) = 0;
  virtual std::shared_ptr<AdmobInterstitial> createInterstitial(const std::string& unitId) = 0;
  virtual std::shared_ptr<AdmobBannerView> createBannerView(const std::string& unitId, AdSize size,
                                                            AdPosition position) = 0;
  virtual AdmobRewardedVideo& rewardedVideo() = 0;
  virtual const TestIds& testIds() const = 0;
};

}  // namespace platform
