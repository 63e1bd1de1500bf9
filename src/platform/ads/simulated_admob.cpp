// The simulated Admob client (see simulated_admob.h and admob.h for the rules it keeps).
//
// Lifetimes: a client's load callbacks hold it weakly (a client nobody holds any more and that was destroyed has
// nothing left to hear), while an ad on screen holds its client strongly until it is closed, because the
// network's screen plays on whatever the game did with its handle.
#include "platform/ads/simulated_admob.h"

#include <algorithm>

#include "engine/core/log.h"
#include "platform/log_text.h"

namespace platform {

const AdmobNetwork::TestIds SimulatedAdmob::kTestIds{"admob-test/banner", "admob-test/interstitial",
                                                     "admob-test/rewarded"};

namespace {

std::string quoted(const std::string& unitId) { return "\"" + escapedForLog(unitId) + "\""; }

}  // namespace

bool SimulatedAdmob::isTestId(const std::string& unitId) {
  return unitId == kTestIds.banner || unitId == kTestIds.interstitial || unitId == kTestIds.rewarded;
}

SimulatedAdmob::Fill SimulatedAdmob::roll(const std::string& unitId) {
  if (unitId.empty()) return {false, "no ad unit identifier"};
  return sim_.fills(isTestId(unitId)) ? Fill{true, ""} : Fill{false, "No fill"};
}

// --- the load half every client shares

// One load at a time: started by load(), completed after the latency in auto mode or when the automation
// interface says so, and abandoned for a newer load or by destroy(). The completion is the client's own
// callable (a client held weakly checks it still exists).
class SimulatedAdmob::Loader {
 public:
  Loader(SimulatedAdmob& network, const char* kind, double seconds)
      : net_(network), kind_(kind), seconds_(seconds), owner_(network.sim_.newOwner()) {}
  ~Loader() { net_.sim_.cancel(owner_); }

  void start(const AdRequest& request, const std::string& unitId, std::function<void(Fill)> complete) {
    net_.sim_.recordLoad({"admob", kind_, !request.nonPersonalised});
    loading_ = true;
    complete_ = std::move(complete);
    net_.sim_.cancel(owner_);
    if (net_.sim_.automatic()) completeIn(seconds_, net_.roll(unitId));
  }
  // The client calls it first thing in its completion.
  void finished() { loading_ = false; }
  void stop() {
    loading_ = false;
    net_.sim_.cancel(owner_);
  }
  bool waiting() const { return loading_; }
  // Told by the automation interface: the outcome comes in the coming frame, and a second word is refused.
  void tell(bool filled) {
    loading_ = false;
    completeIn(0, {filled, filled ? "" : "No fill"});
  }

 private:
  void completeIn(double seconds, Fill fill) {
    net_.sim_.cancel(owner_);
    net_.sim_.post(owner_, seconds, [complete = complete_, fill] { complete(fill); });
  }

  SimulatedAdmob& net_;
  const char* kind_;
  double seconds_;
  AdSimulation::Owner owner_;
  std::function<void(Fill)> complete_;
  bool loading_ = false;
};

// --- interstitial

class SimulatedAdmob::Interstitial : public AdmobInterstitial, public std::enable_shared_from_this<Interstitial> {
 public:
  Interstitial(SimulatedAdmob& network, std::string unitId)
      : net_(network), unitId_(std::move(unitId)), load_(network, "interstitial", kInterstitialLoadSeconds) {}

  const std::string& unitId() const override { return unitId_; }
  bool isLoaded() const override { return loaded_; }

  void load(const AdRequest& request) override {
    if (destroyed_) {
      sim().log().warning("Admob: load() on the destroyed interstitial " + quoted(unitId_) + " does nothing");
      return;
    }
    loaded_ = false;
    load_.start(request, unitId_, [weak = weak_from_this()](Fill fill) {
      if (auto self = weak.lock()) self->complete(fill);
    });
  }

  void show() override {
    if (destroyed_ || !loaded_) {
      sim().log().warning("Admob: the interstitial " + quoted(unitId_) + " was shown " +
                          (destroyed_ ? "after it was destroyed" : "before an ad loaded into it") +
                          "; nothing is shown");
      return;
    }
    if (screen_) closeNow();  // shown again after a new load: the earlier ad gives way
    loaded_ = false;
    order_ = net_.nextShowOrder();
    closing_ = false;
    auto self = shared_from_this();
    screen_ = sim().openFullScreen({"admob", "interstitial", unitId_, isTestId(unitId_), 0}, kInterstitialSeconds,
                                   kInterstitialSeconds, [self] { self->closeNow(); });
    net_.onScreen_.push_back(this);
  }

  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    load_.stop();
    // An ad on screen keeps this client alive through its close handler; the network forgets it at once.
    auto keep = shared_from_this();
    std::erase(net_.interstitials_, keep);
  }

  Loader& loader() { return load_; }
  bool onScreen() const { return screen_ != 0 && !closing_; }
  std::uint64_t order() const { return order_; }
  void tellClosed() {
    closing_ = true;
    sim().cancel(screen_);
    sim().post(screen_, 0, [self = shared_from_this()] { self->closeNow(); });
  }
  void closeNow() {
    if (!screen_) return;
    auto keep = shared_from_this();  // the ad on screen may hold the last reference
    sim().cancel(screen_);
    sim().closeFullScreen(screen_);
    screen_ = 0;
    closing_ = false;
    std::erase(net_.onScreen_, this);
  }

 private:
  AdSimulation& sim() const { return net_.sim_; }
  void complete(Fill fill) {
    load_.finished();
    loaded_ = fill.filled;
    if (!fill.filled)
      sim().log().info("Admob: the interstitial " + quoted(unitId_) + " failed to load (" + fill.reason + ")");
  }

  SimulatedAdmob& net_;
  std::string unitId_;
  Loader load_;
  AdSimulation::Owner screen_ = 0;
  std::uint64_t order_ = 0;
  bool loaded_ = false;
  bool closing_ = false;
  bool destroyed_ = false;
};

// --- banner view

class SimulatedAdmob::BannerView : public AdmobBannerView, public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(SimulatedAdmob& network, std::string unitId, AdSize size, AdPosition position)
      : net_(network),
        unitId_(std::move(unitId)),
        size_(size),
        position_(position),
        load_(network, "banner", kBannerLoadSeconds),
        screenOwner_(network.sim_.newOwner()) {}

  const std::string& unitId() const override { return unitId_; }
  void addLoadedHandler(LoadedHandler handler) override { loadedHandlers_.push_back(std::move(handler)); }
  void addFailedToLoadHandler(FailedHandler handler) override { failedHandlers_.push_back(std::move(handler)); }

  void load(const AdRequest& request) override {
    if (destroyed_) {
      sim().log().error("Admob: load() on the destroyed banner view " + quoted(unitId_) + " does nothing");
      return;
    }
    load_.start(request, unitId_, [weak = weak_from_this()](Fill fill) {
      if (auto self = weak.lock()) self->complete(fill);
    });
  }

  void show() override {
    if (destroyed_) {
      // A destroyed view has nothing left to show; on a phone this call is a crash waiting to happen.
      sim().log().error("Admob: show() on the destroyed banner view " + quoted(unitId_) + " shows nothing");
      return;
    }
    hidden_ = false;
    updateScreen();
  }

  void hide() override {
    if (destroyed_) return;
    hidden_ = true;
    updateScreen();
  }

  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    load_.stop();
    sim().hideBanner(screenOwner_);
    auto keep = shared_from_this();
    std::erase(net_.banners_, keep);
  }

  Loader& loader() { return load_; }

 private:
  AdSimulation& sim() const { return net_.sim_; }
  void updateScreen() {
    if (loaded_ && !hidden_ && !destroyed_)
      sim().showBanner(screenOwner_, {unitId_, position_, size_, isTestId(unitId_)});
    else
      sim().hideBanner(screenOwner_);
  }
  void complete(Fill fill) {
    load_.finished();
    loaded_ = fill.filled;
    updateScreen();
    // By index up to the count at the start, each a copy: a handler may add handlers or destroy this view (the
    // completion holds it alive).
    if (fill.filled) {
      const std::size_t n = loadedHandlers_.size();
      for (std::size_t i = 0; i < n; ++i) {
        LoadedHandler call = loadedHandlers_[i];
        call(*this);
      }
    } else {
      const AdError error{fill.reason};
      const std::size_t n = failedHandlers_.size();
      for (std::size_t i = 0; i < n; ++i) {
        FailedHandler call = failedHandlers_[i];
        call(*this, error);
      }
    }
  }

  SimulatedAdmob& net_;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  Loader load_;
  AdSimulation::Owner screenOwner_;
  std::vector<LoadedHandler> loadedHandlers_;
  std::vector<FailedHandler> failedHandlers_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

// --- the shared rewarded video

class SimulatedAdmob::RewardedVideo : public AdmobRewardedVideo {
 public:
  explicit RewardedVideo(SimulatedAdmob& network)
      : net_(network),
        load_(network, "rewarded", kRewardedLoadSeconds),
        screenTimer_(network.sim_.newOwner()),
        payOwner_(network.sim_.newOwner()) {}
  ~RewardedVideo() override {
    sim().cancel(screenTimer_);
    sim().cancel(payOwner_);
    if (screen_) sim().closeFullScreen(screen_);
  }

  void load(const AdRequest& request, const std::string& unitId) override {
    loaded_ = false;
    loadingUnit_ = unitId;
    load_.start(request, unitId, [this](Fill fill) { complete(fill); });
  }
  bool isLoaded() const override { return loaded_; }

  void show() override {
    if (!loaded_) {
      sim().log().warning("Admob: the rewarded video was shown before one loaded; nothing is shown");
      return;
    }
    if (screen_) closeNow();  // one at a time: the network replaces a video still on screen
    loaded_ = false;
    earned_ = false;
    closing_ = false;
    order_ = net_.nextShowOrder();
    screen_ = sim().openFullScreen({"admob", "rewarded", loadedUnit_, isTestId(loadedUnit_), 0}, kRewardedSeconds,
                                   AdSimulation::kNeverByTime, [this] { closeNow(); });
    if (sim().automatic())
      sim().post(screenTimer_, kRewardedSeconds, [this] {
        // Watched to the end: the reward, then the video closes.
        if (!earned_) {
          earned_ = true;
          payOut();
        }
        closeNow();
      });
  }

  void addRewardedHandler(RewardedHandler handler) override { handlers_.push_back(std::move(handler)); }

  Loader& loader() { return load_; }
  bool onScreen() const { return screen_ != 0 && !closing_; }
  bool canEarn() const { return onScreen() && !earned_; }
  std::uint64_t order() const { return order_; }
  void tellEarned() {
    earned_ = true;
    sim().allowClose(screen_);  // watched: the player may close it now
    sim().post(payOwner_, 0, [this] { payOut(); });
  }
  void tellClosed() {
    closing_ = true;
    // A reward told just before stays due; the automatic end does not come any more.
    sim().cancel(screenTimer_);
    sim().post(screenTimer_, 0, [this] { closeNow(); });
  }

 private:
  AdSimulation& sim() const { return net_.sim_; }
  void complete(Fill fill) {
    load_.finished();
    loaded_ = fill.filled;
    if (fill.filled)
      loadedUnit_ = loadingUnit_;
    else
      sim().log().info("Admob: the rewarded video " + quoted(loadingUnit_) + " failed to load (" + fill.reason + ")");
  }
  void payOut() {
    const AdReward reward{"coins", 1};
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i) {
      RewardedHandler call = handlers_[i];
      call(*this, reward);
    }
  }
  void closeNow() {
    if (!screen_) return;
    sim().cancel(screenTimer_);
    sim().closeFullScreen(screen_);
    screen_ = 0;
    closing_ = false;
  }

  SimulatedAdmob& net_;
  Loader load_;
  AdSimulation::Owner screenTimer_;
  AdSimulation::Owner payOwner_;
  AdSimulation::Owner screen_ = 0;
  std::string loadingUnit_;
  std::string loadedUnit_;
  std::vector<RewardedHandler> handlers_;
  std::uint64_t order_ = 0;
  bool loaded_ = false;
  bool earned_ = false;
  bool closing_ = false;
};

// --- the network

SimulatedAdmob::SimulatedAdmob(AdSimulation& simulation) : sim_(simulation) {}

SimulatedAdmob::~SimulatedAdmob() {
  // Nothing the game still holds may call into a network that is gone: its clients stop here.
  for (Interstitial* shown : std::vector<Interstitial*>(onScreen_)) shown->closeNow();
  for (auto& client : std::vector<std::shared_ptr<Interstitial>>(interstitials_)) client->destroy();
  for (auto& view : std::vector<std::shared_ptr<BannerView>>(banners_)) view->destroy();
}

void SimulatedAdmob::initialize(std::function<void()> onComplete) {
  initialized_ = true;
  if (onComplete) sim_.post(sim_.newOwner(), 0, std::move(onComplete));
}

std::shared_ptr<AdmobInterstitial> SimulatedAdmob::createInterstitial(const std::string& unitId) {
  auto client = std::make_shared<Interstitial>(*this, unitId);
  interstitials_.push_back(client);
  return client;
}

std::shared_ptr<AdmobBannerView> SimulatedAdmob::createBannerView(const std::string& unitId, AdSize size,
                                                                  AdPosition position) {
  auto view = std::make_shared<BannerView>(*this, unitId, size, position);
  banners_.push_back(view);
  return view;
}

AdmobRewardedVideo& SimulatedAdmob::rewardedVideo() {
  if (!rewarded_) rewarded_ = std::make_unique<RewardedVideo>(*this);
  return *rewarded_;
}

std::optional<SimulatedAdmob::Event> SimulatedAdmob::parseEvent(std::string_view name) {
  if (name == "interstitial-loaded") return Event::InterstitialLoaded;
  if (name == "interstitial-failed") return Event::InterstitialFailed;
  if (name == "banner-loaded") return Event::BannerLoaded;
  if (name == "banner-failed") return Event::BannerFailed;
  if (name == "rewarded-loaded") return Event::RewardedLoaded;
  if (name == "rewarded-earned") return Event::RewardedEarned;
  if (name == "closed") return Event::Closed;
  return std::nullopt;
}

namespace {

// Tells the newest client of `clients` whose load is running how it ended; false when none is loading.
template <class Client>
bool tellNewestLoading(const std::vector<std::shared_ptr<Client>>& clients, bool filled) {
  for (auto it = clients.rbegin(); it != clients.rend(); ++it)
    if ((*it)->loader().waiting()) {
      (*it)->loader().tell(filled);
      return true;
    }
  return false;
}

}  // namespace

std::string SimulatedAdmob::tell(Event event) {
  switch (event) {
    case Event::InterstitialLoaded:
    case Event::InterstitialFailed:
      return tellNewestLoading(interstitials_, event == Event::InterstitialLoaded) ? "" : "no interstitial is loading";
    case Event::BannerLoaded:
    case Event::BannerFailed:
      return tellNewestLoading(banners_, event == Event::BannerLoaded) ? "" : "no banner view is loading";
    case Event::RewardedLoaded:
      if (!rewarded_ || !rewarded_->loader().waiting()) return "no rewarded video is loading";
      rewarded_->loader().tell(true);
      return "";
    case Event::RewardedEarned:
      if (!rewarded_ || !rewarded_->canEarn()) return "no rewarded video is playing that has not paid yet";
      rewarded_->tellEarned();
      return "";
    case Event::Closed: {
      // The newest Admob ad on screen: an interstitial (destroyed ones included: they play on) or the video.
      Interstitial* newest = nullptr;
      for (Interstitial* i : onScreen_)
        if (i->onScreen() && (!newest || i->order() > newest->order())) newest = i;
      const bool video = rewarded_ && rewarded_->onScreen() && (!newest || rewarded_->order() > newest->order());
      if (video) {
        rewarded_->tellClosed();
        return "";
      }
      if (!newest) return "no Admob ad is on screen";
      newest->tellClosed();
      return "";
    }
  }
  return "unknown event";
}

}  // namespace platform
