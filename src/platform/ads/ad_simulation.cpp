// The simulated networks' callback queue, fill, screen and records (see ad_simulation.h).
#include "platform/ads/ad_simulation.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/world.h"

namespace platform {

namespace {

// Calls the simulation's delivery once per frame, in the systems' frame update. It holds the simulation
// through a cell that the simulation clears when it goes, so the world may outlive it or the other way round.
class AdCallbackPump : public engine::EngineSystem {
 public:
  explicit AdCallbackPump(engine::World&) {}
  // After the behaviours' onFrame (an ad shown from a click or a frame hook hears of its start in the same
  // frame's update at the earliest) and before the engine's own systems.
  int order() const override { return 50; }
  void attach(std::shared_ptr<AdSimulation*> cell) { cell_ = std::move(cell); }
  void frameUpdate(double) override {
    if (cell_ && *cell_) (*cell_)->deliverDue();
  }

 private:
  std::shared_ptr<AdSimulation*> cell_;
};

// A 64-bit mix with no visible pattern between neighbouring inputs (the splitmix64 finaliser).
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::optional<AdMode> parseAdMode(std::string_view name) {
  if (name == "auto") return AdMode::Auto;
  if (name == "manual") return AdMode::Manual;
  return std::nullopt;
}

const char* adModeName(AdMode mode) { return mode == AdMode::Auto ? "auto" : "manual"; }

AdSimulation::AdSimulation(engine::World& world, AdMode mode)
    : world_(&world), mode_(mode), self_(std::make_shared<AdSimulation*>(this)) {
  world.system<AdCallbackPump>().attach(self_);
}

AdSimulation::~AdSimulation() { *self_ = nullptr; }

engine::Log& AdSimulation::log() const { return world_->log(); }

double AdSimulation::now() const { return world_->time(); }

void AdSimulation::post(Owner owner, double delaySeconds, std::function<void()> callback) {
  const double ticks = std::ceil(std::max(0.0, delaySeconds) * engine::FrameClock::kTicksPerSecond - 1e-9);
  pending_.push_back({owner, world_->clock().ticks() + std::int64_t(ticks), nextOrder_++, std::move(callback)});
}

void AdSimulation::cancel(Owner owner) {
  std::erase_if(pending_, [owner](const Pending& p) { return p.owner == owner; });
}

bool AdSimulation::hasPending(Owner owner) const {
  return std::any_of(pending_.begin(), pending_.end(), [owner](const Pending& p) { return p.owner == owner; });
}

void AdSimulation::deliverDue() {
  const std::int64_t now = world_->clock().ticks();
  // What is posted while this pass runs waits for the next frame: a handler that loads again cannot have its
  // own answer in the same breath.
  const std::uint64_t postedBefore = nextOrder_;
  while (true) {
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->dueTicks > now || it->order >= postedBefore) continue;
      if (next == pending_.end() || std::tie(it->dueTicks, it->order) < std::tie(next->dueTicks, next->order))
        next = it;
    }
    if (next == pending_.end()) return;
    // Taken off the queue before it runs: the callback may cancel, post or destroy whatever it likes.
    std::function<void()> callback = std::move(next->callback);
    pending_.erase(next);
    callback();
  }
}

bool AdSimulation::fills(bool testAd) {
  ++rolls_;
  if (testAd) return true;
  const std::uint64_t x = mix(std::uint64_t(world_->clock().ticks()) ^ mix(rolls_));
  return double(x >> 11) * 0x1.0p-53 < kFillRate;
}

AdSimulation::Owner AdSimulation::openFullScreen(FullScreenAd ad, double lengthSeconds, double closableAfterSeconds,
                                                 std::function<void()> close) {
  const Owner id = newOwner();
  keep(shown_, AdShownRecord{ad.network, ad.kind, ad.placement});
  ++shownTotal_;
  ++fullScreenTotal_;
  open_.push_back({id, std::move(ad), now(), lengthSeconds, closableAfterSeconds, false, std::move(close)});
  return id;
}

void AdSimulation::allowClose(Owner id) {
  for (Open& o : open_)
    if (o.id == id) o.closeAllowed = true;
}

void AdSimulation::closeFullScreen(Owner id) {
  std::erase_if(open_, [id](const Open& o) { return o.id == id; });
}

bool AdSimulation::isOpen(Owner id) const {
  return std::any_of(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; });
}

double AdSimulation::shownFor(Owner id) const {
  for (const Open& o : open_)
    if (o.id == id) return now() - o.openedAt;
  return 0;
}

void AdSimulation::showBanner(Owner id, BannerOnScreen banner) {
  for (auto& [owner, shown] : banners_)
    if (owner == id) return;
  keep(shown_, AdShownRecord{"admob", "banner", banner.unitId});
  ++shownTotal_;
  banners_.emplace_back(id, std::move(banner));
}

void AdSimulation::hideBanner(Owner id) {
  std::erase_if(banners_, [id](const auto& b) { return b.first == id; });
}

std::optional<FullScreenAd> AdSimulation::fullScreen() const {
  if (open_.empty()) return std::nullopt;
  const Open& top = open_.back();
  FullScreenAd ad = top.ad;
  const double shown = now() - top.openedAt;
  ad.remainingSeconds = std::max(0.0, top.length - shown);
  // Within a microsecond counts as reached: the frame clock's ticks do not add up to whole seconds exactly.
  ad.closable = top.closeAllowed || shown + 1e-6 >= top.closableAfter;
  return ad;
}

bool AdSimulation::close() {
  const std::optional<FullScreenAd> top = fullScreen();
  if (!top || !top->closable) return false;
  // A copy: the network's close handler takes the ad off the list, which frees the stored function.
  const std::function<void()> closeTop = open_.back().close;
  closeTop();
  return true;
}

std::vector<BannerOnScreen> AdSimulation::banners() const {
  std::vector<BannerOnScreen> out;
  for (const auto& [owner, banner] : banners_) out.push_back(banner);
  return out;
}

void AdSimulation::recordLoad(AdLoadRecord load) { keep(loads_, std::move(load)); }

template <class T>
void AdSimulation::keep(std::deque<T>& records, T record) {
  if (records.size() == kKeep) records.pop_front();
  records.push_back(std::move(record));
}

std::vector<AdShownRecord> AdSimulation::drainShown() {
  std::vector<AdShownRecord> out(shown_.begin(), shown_.end());
  shown_.clear();
  return out;
}

std::vector<AdLoadRecord> AdSimulation::drainLoads() {
  std::vector<AdLoadRecord> out(loads_.begin(), loads_.end());
  loads_.clear();
  return out;
}

}  // namespace platform
