// The Vidrix video network's client: full-screen videos shown by placement ("video", "rewardedVideo"), with a
// listener that hears when a placement is ready, starts and finishes. The client loads its placements by itself
// once initialised, and loads a placement again after it has been shown; the game only shows what was reported
// ready. simulated_vidrix.h implements it here; a binding to the network's own library would replace that file.
//
// Every listener call arrives on the main thread, in a frame, never inside the call that caused it.
#pragma once

#include <string>

namespace platform {

// How a shown video ended; the numbers are the client's.
enum class VidrixShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

class VidrixListener {
 public:
  virtual ~VidrixListener();
  virtual void onVidrixReady(const std::string& placementId) = 0;
  virtual void onVidrixError(const std::string& message) = 0;
  virtual void onVidrixStart(const std::string& placementId) = 0;
  virtual void onVidrixFinish(const std::string& placementId, VidrixShowResult result) = 0;
};

class VidrixNetwork {
 public:
  virtual ~VidrixNetwork();
  // A listener is called until it is removed; one added twice is called once.
  virtual void addListener(VidrixListener& listener) = 0;
  virtual void removeListener(VidrixListener& listener) = 0;
  // The player's consent, sent as the network's metadata: every load from then on asks for personalised ads
  // only when it is true. Until it is set, loads are not personalised.
  virtual void setPersonalisedAds(bool consented) = 0;
  // Starts the network for the game `gameId`; in test mode it serves test videos only. A second call is ignored.
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isReady(const std::string& placementId) const = 0;
  // Shows the placement. One that is not ready reports an error instead.
  virtual void show(const std::string& placementId) = 0;
};

}  // namespace platform
