// The Admob client on a platform with no Admob network: banner views, interstitials and the shared rewarded
// video behave as the network's client does (load latency, fill, the one-show rule, the rewarded event), with
// timing and fill from the shared simulation (ad_simulation.h). A binding to the real network would replace this
// file and its .cpp; the game sees only admob.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_simulation.h"
#include "platform/ads/admob.h"

namespace platform {

class SimulatedAdmob : public AdmobNetwork {
 public:
  // Seconds from load() to the loaded or failed-to-load callback in auto mode.
  static constexpr double kBannerLoadSeconds = 1.0;
  static constexpr double kInterstitialLoadSeconds = 1.5;
  static constexpr double kRewardedLoadSeconds = 2.5;
  // An interstitial's countdown: its close button shows after this many seconds, and it then waits for the
  // player (an interstitial has no end of its own), in either mode.
  static constexpr double kInterstitialSeconds = 5;
  // A rewarded video's length: in auto mode it pays at its end and closes. Its close button shows only once it has
  // paid (in manual mode, after "rewarded-earned").
  static constexpr double kRewardedSeconds = 20;
  // This network's published test identifiers.
  static const TestIds kTestIds;

  // `simulation` must outlive the network.
  explicit SimulatedAdmob(AdSimulation& simulation);
  ~SimulatedAdmob() override;

  void initialize(std::function<void()> onComplete) override;
  std::shared_ptr<AdmobInterstitial> createInterstitial(const std::string& unitId) override;
  std::shared_ptr<AdmobBannerView> createBannerView(const std::string& unitId, AdSize size,
                                                    AdPosition position) override;
  AdmobRewardedVideo& rewardedVideo() override;
  const TestIds& testIds() const override { return kTestIds; }

  // --- what the automation interface tells the network (the manual mode's only source of outcomes)
  enum class Event {
    InterstitialLoaded,
    InterstitialFailed,
    BannerLoaded,
    BannerFailed,
    RewardedLoaded,
    RewardedEarned,
    Closed
  };
  // "interstitial-loaded", ...; nullopt for an unknown name.
  static std::optional<Event> parseEvent(std::string_view name);
  // Gives the event to the newest client that awaits it (a load running, a video playing, an ad on screen); its
  // callbacks follow in the coming frame. Returns why it was refused ("" when taken): nothing awaits it.
  std::string tell(Event event);

  // --- for tests
  bool initialized() const { return initialized_; }
  // Interstitials and banner views created and not destroyed (the network keeps them until destroy()).
  std::size_t liveInterstitials() const { return interstitials_.size(); }
  std::size_t liveBannerViews() const { return banners_.size(); }

 private:
  class Loader;
  class Interstitial;
  class BannerView;
  class RewardedVideo;
  struct Fill {
    bool filled;
    const char* reason;  // why not, when not
  };

  static bool isTestId(const std::string& unitId);
  // Whether a load for `unitId` fills: never for an empty identifier, always for a test one, else at the
  // simulation's fill rate.
  Fill roll(const std::string& unitId);
  // The next order number for ads put on screen: "closed" closes the newest.
  std::uint64_t nextShowOrder() { return ++showOrder_; }

  AdSimulation& sim_;
  bool initialized_ = false;
  std::uint64_t showOrder_ = 0;
  std::vector<std::shared_ptr<Interstitial>> interstitials_;
  std::vector<std::shared_ptr<BannerView>> banners_;
  std::vector<Interstitial*> onScreen_;  // each kept alive by its ad on screen
  std::unique_ptr<RewardedVideo> rewarded_;
};

}  // namespace platform
