// The ads test panel: one button per operation of the advertising manager (each interstitial placement, the
// rewarded ad, rate, more apps, the privacy link) and a reward counter that every paid-out rewarded video raises
// by 50. Not part of the game's flow: `checkpoint --ads-test-panel` starts on it.
//
// Its reward handler is added on its first frame and removed when it is disabled; enabling it again does not
// add it again, so from then on rewards no longer reach the counter.
#pragma once

#include "engine/core/world.h"

namespace engine {
class Label;
}

namespace game {

class DemoScript : public engine::Behaviour {
 public:
  engine::Ref<engine::Label> demoReward;  // shows the reward counter
  int temp = 0;                           // the reward counter
  static inline int recordedLogs = 0;     // raised by recordLogs, shared by every panel of the run
  engine::Ref<engine::Label> text;        // shows the log count

  // 0 game over, 1 level pause, 2 back to menu, 3 other areas; any other value does nothing.
  void showAd(int temp);
  // Opens the privacy page (the banner is left alone).
  void showBannerAd();
  void showRewardedVideoAd();
  // The reward handler: 50 more on the counter.
  void rewardUser();
  void rateUs();
  void moreApps();
  void recordLogs();
  void crosspromotionButton();

  void onFirstFrame() override;
  void onFrame() override;
  void onDisabled() override;
};

}  // namespace game
