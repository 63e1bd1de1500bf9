// A headless game whose ad networks answer only when told (--ads manual), for scenario tests of the advertising
// manager: run its set-up, make a network's ad ready, look at what was shown, requested, logged and opened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "common/game_fixture.h"
#include "engine/core/log.h"
#include "platform/ads/simulated_admob.h"
#include "platform/ads/simulated_vidrix.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"

namespace testing_support {

class AdsFixture : public GameFixture {
 protected:
  using AdmobEvent = platform::SimulatedAdmob::Event;
  using VidrixEvent = platform::SimulatedVidrix::Event;

  void configure(app::SessionConfig& config) override {
    config.adMode = platform::AdMode::Manual;
    config.identifier = identifier_;
  }

  // The manager's own rules, as the networks answer: the pacing of the game's interstitials, which would hold
  // most of these asks back, is off here and has its tests of its own (pacing_test.cpp).
  void launched() override { game::AdsManager::Instance->Pacing = {}; }

  game::AdsManager& ads() { return *game::AdsManager::Instance; }
  // The manager's set-up runs on its first frame.
  void runSetUp() { runFrames(1); }

  // Tells a network what happened and lets the frame run in which its callbacks arrive.
  void tellAdmob(AdmobEvent event) {
    ASSERT_EQ(session().admob().tell(event), "");
    runFrames(1);
  }
  void tellVidrix(VidrixEvent event, const std::string& placement,
                  platform::VidrixShowResult result = platform::VidrixShowResult::Finished) {
    ASSERT_EQ(session().vidrix().tell(event, placement, result), "");
    runFrames(1);
  }
  void interstitialLoads() { tellAdmob(AdmobEvent::InterstitialLoaded); }
  void rewardedLoads() { tellAdmob(AdmobEvent::RewardedLoaded); }
  void vidrixReady(const std::string& placement) { tellVidrix(VidrixEvent::Ready, placement); }

  // What went on screen and which loads started since the last call.
  std::vector<platform::AdShownRecord> shown() { return session().ads().drainShown(); }
  std::vector<platform::AdLoadRecord> loads() { return session().ads().drainLoads(); }
  // The loads of one kind of one network since the last loads() or countLoads().
  size_t countLoads(const std::string& network, const std::string& kind) {
    size_t n = 0;
    for (const auto& l : loads()) n += l.network == network && l.kind == kind;
    return n;
  }
  // The manager's own log lines ("Zeltrin ..." and "dismiss listener") since the last call, with their level.
  std::vector<std::string> adLines() {
    std::vector<std::string> out;
    for (const engine::LogLine& line : world().log().drain())
      if (line.text.starts_with("Zeltrin") || line.text == "dismiss listener")
        out.push_back(std::string(engine::logLevelName(line.level)) + ": " + line.text);
    return out;
  }
  // Starts afresh for what a step is to show: records, log lines and links so far are dropped.
  void forgetSoFar() {
    shown();
    loads();
    world().log().drain();
    session().application().drainLinks();
  }
  std::vector<std::string> dialogTitles() {
    std::vector<std::string> out;
    for (const auto& d : session().dialogs().open()) out.push_back(d.title);
    return out;
  }
  // Answers the consent dialog of a first start.
  void acceptTerms() { ASSERT_TRUE(session().dialogs().pressTopmost("Ok")); }

  std::string identifier_ = "com.tarnwick.checkpoint";
};

// The terms accepted and the manager's set-up run: the networks' first loads are waiting to be answered.
class AdsSetUp : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(acceptTerms());
    runSetUp();
  }
};

// A handler of OnRewardedAdShown that counts; it removes itself when it goes.
struct RewardCounter {
  int rewards = 0;
  void Hit() { ++rewards; }
  RewardCounter() { game::AdsManager::OnRewardedAdShown.add(handler()); }
  ~RewardCounter() { game::AdsManager::OnRewardedAdShown.remove(handler()); }
  RewardCounter(const RewardCounter&) = delete;
  RewardCounter& operator=(const RewardCounter&) = delete;
  game::rewardedAdShown handler() { return game::rewardedAdShown::Of<&RewardCounter::Hit>(*this); }
};

}  // namespace testing_support
