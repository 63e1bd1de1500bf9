// The Vidrix client on a platform with no Vidrix network: once initialised it loads each of its placements by
// itself, reports them ready, shows them full screen with start and finish reports, and loads a placement again
// after it has been shown, as the network's client does; timing and fill come from the shared simulation
// (ad_simulation.h). A binding to the real network would replace this file and its .cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_simulation.h"
#include "platform/ads/vidrix.h"

namespace platform {

class SimulatedVidrix : public VidrixNetwork {
 public:
  // Seconds from the start of a load to its ready report in auto mode; a load that did not fill is tried again
  // after kRetrySeconds, without a report.
  static constexpr double kLoadSeconds = 2.0;
  static constexpr double kRetrySeconds = 30;
  // A plain video can be skipped (its close button shows) after this many seconds; a rewarded one only at its end.
  static constexpr double kSkippableAfterSeconds = 5;

  // The placements the game's dashboard holds, with the kind the automation interface reports and how long a
  // video plays.
  struct Placement {
    std::string id;
    std::string kind;  // "video" or "rewarded"
    double seconds;
  };
  static const std::vector<Placement>& placements();

  // `simulation` must outlive the network.
  explicit SimulatedVidrix(AdSimulation& simulation);
  ~SimulatedVidrix() override;

  void addListener(VidrixListener& listener) override;
  void removeListener(VidrixListener& listener) override;
  void setPersonalisedAds(bool consented) override { personalised_ = consented; }
  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady(const std::string& placementId) const override;
  void show(const std::string& placementId) override;

  // --- what the automation interface tells the network
  enum class Event { Ready, Start, Finish, Error };
  static std::optional<Event> parseEvent(std::string_view name);              // "ready", "start", ...
  static std::optional<VidrixShowResult> parseResult(std::string_view name);  // "failed", "skipped", "finished"
  // Gives the event to the placement that awaits it (ready: one loading; start: one on screen not yet started;
  // finish: one on screen; error: any time after initialize). The listener hears it in the coming frame.
  // Returns why it was refused, "" when taken.
  std::string tell(Event event, const std::string& placementId, VidrixShowResult result = VidrixShowResult::Finished,
                   const std::string& message = {});

  // --- for tests
  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

 private:
  enum class State { Idle, Loading, Ready, Showing };
  struct Slot {
    Placement placement;
    State state = State::Idle;
    AdSimulation::Owner loadOwner = 0;
    AdSimulation::Owner startOwner = 0;  // the start report of the video on screen
    AdSimulation::Owner timer = 0;       // its end
    AdSimulation::Owner screen = 0;      // the ad on screen, while it is there
    bool readyComing = false;            // its ready report is on its way
    bool started = false;                // its start is reported or on its way
    bool ending = false;                 // its end is on its way
  };

  Slot* find(const std::string& placementId);
  const Slot* find(const std::string& placementId) const;
  void startLoad(Slot& slot);
  void becomeReady(Slot& slot);
  // The player's close button: a video closed before its end is skipped.
  void closeByPlayer(Slot& slot);
  void endShow(Slot& slot, VidrixShowResult result);
  void reportError(const std::string& message);  // in the coming frame
  // Calls every listener still registered at its turn (a listener may remove itself or another).
  template <class Call>
  void notify(Call call);

  AdSimulation& sim_;
  AdSimulation::Owner networkOwner_;
  std::vector<VidrixListener*> listeners_;
  std::vector<Slot> slots_;
  bool personalised_ = false;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
};

}  // namespace platform
