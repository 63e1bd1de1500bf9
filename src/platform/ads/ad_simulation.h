// The ad networks' common ground on a platform with no real network: when their callbacks arrive, whether a
// load fills, what is on the screen and what was shown and requested.
//
// Both simulated clients (simulated_admob.h, simulated_vidrix.h) post their callbacks here; an engine system
// delivers them in the frame update of the first frame at or past their due time, on the main thread, and a
// callback posted while others are being delivered waits for the next frame. So no callback ever runs inside
// the call that caused it, as with the real clients, whose callbacks come back from another thread.
//
// Two modes (--ads):
// - auto: loads complete after their latency and fill at kFillRate (test identifiers and test mode always fill);
//   a shown video ends by itself after its length (an interstitial waits for the player's close button). Which loads fill is decided from the game time and the number
//   of rolls so far, never the wall clock, so a run is the same every time.
// - manual: nothing completes and nothing ends until the automation interface says so.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_screen.h"

namespace engine {
class Log;
class World;
}  // namespace engine

namespace platform {

enum class AdMode { Auto, Manual };

// "auto" / "manual"; nullopt for anything else.
std::optional<AdMode> parseAdMode(std::string_view name);
const char* adModeName(AdMode mode);

// One ad that went on screen.
struct AdShownRecord {
  std::string network;
  std::string kind;  // "interstitial", "banner", "rewarded", "video"
  std::string placement;
  bool operator==(const AdShownRecord&) const = default;
};

// One load a client started.
struct AdLoadRecord {
  std::string network;
  std::string kind;
  bool personalised = false;
  bool operator==(const AdLoadRecord&) const = default;
};

class AdSimulation : public AdScreen {
 public:
  // Share of loads that fill with a paid ad, for identifiers that are not test ones.
  static constexpr double kFillRate = 0.9;
  // The records kept between two drains (the automation interface drains them at every state).
  static constexpr std::size_t kKeep = 1000;

  // Identifies the owner of posted callbacks (a client, a load, a shown ad) so that it can cancel them.
  using Owner = std::uint64_t;

  AdSimulation(engine::World& world, AdMode mode);
  ~AdSimulation() override;
  AdSimulation(const AdSimulation&) = delete;
  AdSimulation& operator=(const AdSimulation&) = delete;

  AdMode mode() const { return mode_; }
  bool automatic() const { return mode_ == AdMode::Auto; }
  engine::Log& log() const;
  double now() const;

  // --- callbacks
  Owner newOwner() { return ++lastOwner_; }
  // Runs `callback` in the frame update of the first frame at least `delaySeconds` of game time from now (a delay
  // of 0: the coming frame update), never during this call.
  void post(Owner owner, double delaySeconds, std::function<void()> callback);
  // Drops every callback `owner` still has waiting.
  void cancel(Owner owner);
  bool hasPending(Owner owner) const;
  // Runs the callbacks that are due (the engine system calls it once per frame).
  void deliverDue();

  // --- fill: true when this load is served. Deterministic (game time and the count of rolls so far).
  bool fills(bool testAd);

  // --- the screen
  // Puts a full-screen ad on top; its countdown runs `lengthSeconds`, its close button shows once it has been on
  // screen `closableAfterSeconds` (kNeverByTime: only once allowClose says so), and `close` is what that button
  // does. Recorded as shown.
  static constexpr double kNeverByTime = 1e300;
  Owner openFullScreen(FullScreenAd ad, double lengthSeconds, double closableAfterSeconds, std::function<void()> close);
  // Shows the close button of that ad from now on (a rewarded video that has paid).
  void allowClose(Owner id);
  void closeFullScreen(Owner id);
  bool isOpen(Owner id) const;
  // Seconds the ad has been on screen.
  double shownFor(Owner id) const;
  void showBanner(Owner id, BannerOnScreen banner);  // recorded as shown
  void hideBanner(Owner id);

  // AdScreen
  std::optional<FullScreenAd> fullScreen() const override;
  bool close() override;
  std::vector<BannerOnScreen> banners() const override;

  // --- what happened, for the automation interface and tests
  void recordLoad(AdLoadRecord load);
  std::vector<AdShownRecord> drainShown();
  std::vector<AdLoadRecord> drainLoads();
  // Everything shown since start (not drained): the count a test or a report reads; and of that, the full-screen
  // ads (interstitials and videos, the ones that interrupt play).
  std::size_t shownCount() const { return shownTotal_; }
  std::size_t fullScreenShownCount() const { return fullScreenTotal_; }
  bool bannerOnScreen() const { return !banners_.empty(); }

 private:
  struct Pending {
    Owner owner;
    std::int64_t dueTicks;
    std::uint64_t order;
    std::function<void()> callback;
  };
  struct Open {
    Owner id;
    FullScreenAd ad;
    double openedAt;
    double length;
    double closableAfter;
    bool closeAllowed;
    std::function<void()> close;
  };
  template <class T>
  static void keep(std::deque<T>& records, T record);

  engine::World* world_;
  AdMode mode_;
  // The engine system that calls deliverDue holds this cell; it is cleared when the simulation goes, so the
  // two may be torn down in either order.
  std::shared_ptr<AdSimulation*> self_;
  Owner lastOwner_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Pending> pending_;
  std::uint64_t rolls_ = 0;
  std::vector<Open> open_;
  std::vector<std::pair<Owner, BannerOnScreen>> banners_;
  std::deque<AdShownRecord> shown_;
  std::deque<AdLoadRecord> loads_;
  std::size_t shownTotal_ = 0;
  std::size_t fullScreenTotal_ = 0;
};

}  // namespace platform
