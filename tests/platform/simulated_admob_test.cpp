// The simulated Admob client: load latency and fill, the one-show rule, what is on screen, the rewarded event,
// and the automation interface's events.
#include <gtest/gtest.h>

#include "common/log_lines.h"
#include "platform/ad_networks.h"

namespace platform {
namespace {

using testing_support::AutoNetworks;
using testing_support::ManualNetworks;
using Event = SimulatedAdmob::Event;
// Runs the simulated Admob client frame by frame and compares what the ad objects report, what
// their handlers hear and what the simulation recorded as loaded, shown or on screen. Under
// AutoNetworks passing time completes the loads and ends rewarded videos. Under ManualNetworks
// time completes nothing, and tell() supplies the outcomes: it returns an empty string when it
// accepts an event, otherwise the reason for refusing it. An accepted load outcome reaches the ad
// in the next frame, so a frame has to run before the ad can be shown. Draining a record also
// empties it, so a later drain returns only what is new.
const SimulatedAdmob::TestIds& kTest = SimulatedAdmob::kTestIds;

TEST_F(AutoNetworks, AnInterstitialLoadsAfterItsLatencyShowsOnceAndWaitsForItsCloseButton) {
  auto ad = admob_.createInterstitial(kTest.interstitial);
  ad->load(AdRequestBuilder().setNonPersonalised(true).build());
  // The last field says whether the request was personalised, so setNonPersonalised(true) is
  // recorded as false.
  EXPECT_EQ(sim_.drainLoads(), (std::vector<AdLoadRecord>{{"admob", "interstitial", false}}));
  // At 60 frames a second the 1.5 s latency is 90 frames, so after 89 the ad must still be
  // loading.
  frames(89);
  EXPECT_FALSE(ad->isLoaded());
  frames(1);  // 1.5 s
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  // Showing uses up the load: the same object is no longer ready, although its ad is on screen.
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_EQ(sim_.drainShown(), (std::vector<AdShownRecord>{{"admob", "interstitial", kTest.interstitial}}));
  ASSERT_TRUE(sim_.fullScreen());
  EXPECT_EQ(*sim_.fullScreen(), (FullScreenAd{"admob", "interstitial", kTest.interstitial, true, 5.0, false}));
  seconds(2);
  EXPECT_DOUBLE_EQ(sim_.fullScreen()->remainingSeconds, 3.0);
  ad->show();  // shown already: nothing more
  EXPECT_TRUE(sim_.drainShown().empty());
  EXPECT_FALSE(sim_.close()) << "no close button during the countdown";
  // The 2 s above were 120 frames. With these 179 that makes 299, one short of the 300 frames in
  // the 5 s countdown.
  frames(179);
  EXPECT_FALSE(sim_.fullScreen()->closable);
  frames(1);  // 5 s: the close button
  EXPECT_EQ(*sim_.fullScreen(), (FullScreenAd{"admob", "interstitial", kTest.interstitial, true, 0, true}));
  seconds(600);
  ASSERT_TRUE(sim_.fullScreen()) << "an interstitial has no end of its own";
  EXPECT_TRUE(sim_.close());
  EXPECT_FALSE(sim_.fullScreen()) << "off the screen at once";
  EXPECT_FALSE(sim_.close());
}

TEST_F(AutoNetworks, AnEmptyUnitIdentifierNeverFills) {
  auto view = admob_.createBannerView("", AdSize::standardBanner(), AdPosition::Top);
  std::vector<std::string> failures;
  // Added before load(), so that the failure cannot arrive unheard. The list must hold exactly one
  // message afterwards.
  view->addFailedToLoadHandler([&](AdmobBannerView&, const AdError& e) { failures.push_back(e.message); });
  view->load({});
  seconds(2);
  EXPECT_EQ(failures, std::vector<std::string>{"no ad unit identifier"});
  EXPECT_TRUE(sim_.banners().empty());
}

TEST_F(AutoNetworks, ALoadedBannerShowsItselfUntilHiddenOrDestroyed) {
  auto view = admob_.createBannerView(kTest.banner, AdSize::standardBanner(), AdPosition::TopLeft);
  int loaded = 0;
  view->addLoadedHandler([&](AdmobBannerView&) { ++loaded; });
  view->load({});
  seconds(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(sim_.banners(),
            (std::vector<BannerOnScreen>{{kTest.banner, AdPosition::TopLeft, AdSize::standardBanner(), true}}));
  view->hide();
  EXPECT_TRUE(sim_.banners().empty());
  view->show();
  EXPECT_EQ(sim_.banners().size(), 1u);
  // One record is from the load that put the banner up by itself, the other from show() after
  // hide().
  EXPECT_EQ(sim_.drainShown().size(), 2u);  // each time it comes on screen
  view->destroy();
  EXPECT_TRUE(sim_.banners().empty());
  EXPECT_EQ(admob_.liveBannerViews(), 0u);
  // The test still holds the view, so calling it after destroy() is valid. The call leaves an
  // error line in the log and no banner.
  view->show();
  EXPECT_EQ(testing_support::errorLines(world_.log()),
            std::vector<std::string>{"Admob: show() on the destroyed banner view \"admob-test/banner\" shows nothing"});
  EXPECT_TRUE(sim_.banners().empty());
}

// The network keeps what it created until destroy(): a view the game merely lets go of stays on screen. That is
// why the manager destroys the view it replaces.
TEST_F(AutoNetworks, ABannerLetGoWithoutDestroyStaysOnScreen) {
  {
    auto view = admob_.createBannerView(kTest.banner, AdSize::standardBanner(), AdPosition::Bottom);
    view->load({});
  }
  // The load completes after the scope above has let go of the view, so the banner comes up with
  // only the network holding it.
  seconds(1);
  EXPECT_EQ(sim_.banners().size(), 1u);
  EXPECT_EQ(admob_.liveBannerViews(), 1u);
}

// A loaded handler may destroy the very view that calls it; the handlers after it still run.
TEST_F(AutoNetworks, ALoadedHandlerThatDestroysItsViewLeavesNothingOnScreen) {
  auto view = admob_.createBannerView(kTest.banner, AdSize::standardBanner(), AdPosition::Bottom);
  std::vector<std::string> heard;
  // The handler works on sender, not on view, because view has been reset by the time the load
  // completes.
  view->addLoadedHandler([&](AdmobBannerView& sender) {
    heard.push_back("first");
    sender.destroy();
  });
  view->addLoadedHandler([&](AdmobBannerView&) { heard.push_back("second"); });
  view->load({});
  view.reset();  // only the network holds it now
  seconds(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(sim_.banners().empty());
  EXPECT_EQ(admob_.liveBannerViews(), 0u);
}

TEST_F(AutoNetworks, ADestroyedInterstitialNeverLoadsButOneOnScreenPlaysOn) {
  auto loading = admob_.createInterstitial(kTest.interstitial);
  loading->load({});
  // Destroyed before its latency has passed, this ad must stay unloaded, while the second one,
  // with the same unit and the same wait, does load.
  loading->destroy();
  auto shown = admob_.createInterstitial(kTest.interstitial);
  shown->load({});
  seconds(1.5);
  EXPECT_FALSE(loading->isLoaded());
  ASSERT_TRUE(shown->isLoaded());
  shown->show();
  // destroy() gives up the object, not the picture on screen. The live count falls to 0, yet the
  // full-screen ad goes on with its countdown and its close button.
  shown->destroy();
  shown.reset();
  EXPECT_EQ(admob_.liveInterstitials(), 0u);
  ASSERT_TRUE(sim_.fullScreen());
  seconds(SimulatedAdmob::kInterstitialSeconds);
  EXPECT_TRUE(sim_.close());  // the player's close button still works
  EXPECT_FALSE(sim_.fullScreen());
}

TEST_F(AutoNetworks, TwoRewardedLoadsInOneFrameEndInOneVideo) {
  AdmobRewardedVideo& video = admob_.rewardedVideo();
  int rewards = 0;
  video.addRewardedHandler([&](AdmobRewardedVideo&, const AdReward&) { ++rewards; });
  // Both requests are recorded as loads, but the later one decides the unit: the shown record
  // below names kTest.rewarded, not "first-unit".
  video.load({}, "first-unit");
  video.load({}, kTest.rewarded);
  EXPECT_EQ(sim_.drainLoads().size(), 2u);
  seconds(2.5);
  ASSERT_TRUE(video.isLoaded());
  video.show();
  EXPECT_EQ(sim_.drainShown(), (std::vector<AdShownRecord>{{"admob", "rewarded", kTest.rewarded}}));
  seconds(SimulatedAdmob::kRewardedSeconds);
  EXPECT_EQ(rewards, 1);  // watched to the end: one reward, then it closes
  // Unlike the interstitial, a rewarded video leaves the screen by itself at its end, and the
  // finished show has used up the load.
  EXPECT_FALSE(sim_.fullScreen());
  EXPECT_FALSE(video.isLoaded());
}

// The player has no close button on a rewarded video before its end; the network's own close (the automation
// interface's "closed") ends it unpaid.
TEST_F(AutoNetworks, ARewardedVideoClosedBeforeItsEndPaysNothingAndAHandlerAddedTwiceHearsTwice) {
  AdmobRewardedVideo& video = admob_.rewardedVideo();
  int rewards = 0;
  auto count = [&](AdmobRewardedVideo&, const AdReward&) { ++rewards; };
  video.addRewardedHandler(count);
  video.addRewardedHandler(count);
  video.load({}, kTest.rewarded);
  seconds(2.5);
  video.show();
  // Stops just short of the end, where the video is still on screen, has no close button and has
  // paid nothing.
  seconds(19.9);
  ASSERT_TRUE(sim_.fullScreen());
  EXPECT_FALSE(sim_.fullScreen()->closable);
  EXPECT_FALSE(sim_.close());
  EXPECT_EQ(admob_.tell(Event::Closed), "");
  // Passes the point where the closed video would have ended, to show that no reward arrives late.
  seconds(20);
  EXPECT_EQ(rewards, 0);
  video.load({}, kTest.rewarded);
  seconds(2.5);
  video.show();
  seconds(SimulatedAdmob::kRewardedSeconds);
  // The first video added nothing. The second pays once, and the handler, added twice, counts that
  // one reward twice.
  EXPECT_EQ(rewards, 2);
}

TEST_F(ManualNetworks, NothingCompletesUntilTold) {
  auto ad = admob_.createInterstitial(kTest.interstitial);
  ad->load({});
  admob_.rewardedVideo().load({}, kTest.rewarded);
  // Far longer than the 1.5 s and 2.5 s waits used with AutoNetworks, so a load that completed by
  // time would show here.
  seconds(600);
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_FALSE(admob_.rewardedVideo().isLoaded());
  EXPECT_EQ(admob_.tell(Event::InterstitialLoaded), "");
  EXPECT_FALSE(ad->isLoaded()) << "the outcome arrives in the coming frame";
  frames(1);
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  seconds(600);
  EXPECT_TRUE(sim_.fullScreen()) << "an ad on screen waits to be closed";
  // The remaining time stops at 0 and does not go negative, however long the ad stays up.
  EXPECT_EQ(sim_.fullScreen()->remainingSeconds, 0);
}

// In manual mode a rewarded video waits, with no close button, until it is told it paid; the player may then
// close it, and it pays once.
TEST_F(ManualNetworks, ARewardedVideoShowsItsCloseButtonOnceItHasPaid) {
  AdmobRewardedVideo& video = admob_.rewardedVideo();
  int rewards = 0;
  video.addRewardedHandler([&](AdmobRewardedVideo&, const AdReward&) { ++rewards; });
  video.load({}, kTest.rewarded);
  ASSERT_EQ(admob_.tell(Event::RewardedLoaded), "");
  frames(1);
  video.show();
  seconds(SimulatedAdmob::kRewardedSeconds + 60);
  ASSERT_TRUE(sim_.fullScreen());
  EXPECT_FALSE(sim_.fullScreen()->closable) << "watched to its length, but not paid";
  EXPECT_FALSE(sim_.close());
  ASSERT_EQ(admob_.tell(Event::RewardedEarned), "");
  // The close button appears as soon as the event is accepted, with no frame in between.
  EXPECT_TRUE(sim_.fullScreen()->closable);
  EXPECT_TRUE(sim_.close());
  EXPECT_FALSE(sim_.fullScreen());
  // Runs a frame before counting, so that waiting reports are delivered. Closing a video that has
  // already paid must not pay a second time.
  frames(1);
  EXPECT_EQ(rewards, 1);
}

struct RefusalCase {
  Event event;
  // The exact text tell() must return, both before anything is requested and after it has been
  // answered.
  const char* why;
};

class AdmobRefusal : public ManualNetworks, public ::testing::WithParamInterface<RefusalCase> {};

// An event for something never requested is refused, before the request and after it was answered.
TEST_P(AdmobRefusal, AnEventNothingAwaitsIsRefused) {
  // Nothing has been requested yet, so the event has nothing to answer.
  EXPECT_EQ(admob_.tell(GetParam().event), GetParam().why);
  auto ad = admob_.createInterstitial(kTest.interstitial);
  auto view = admob_.createBannerView(kTest.banner, AdSize::standardBanner(), AdPosition::Bottom);
  ad->load({});
  view->load({});
  admob_.rewardedVideo().load({}, kTest.rewarded);
  ASSERT_EQ(admob_.tell(Event::InterstitialLoaded), "");
  ASSERT_EQ(admob_.tell(Event::BannerLoaded), "");
  ASSERT_EQ(admob_.tell(Event::RewardedLoaded), "");
  frames(1);
  // The interstitial goes up first and the video over it, so two full-screen ads are open at once.
  // Closed takes the newest first and therefore has to be told twice.
  ad->show();
  admob_.rewardedVideo().show();
  ASSERT_EQ(admob_.tell(Event::RewardedEarned), "");
  ASSERT_EQ(admob_.tell(Event::Closed), "");  // the newest: the video
  ASSERT_EQ(admob_.tell(Event::Closed), "");  // then the interstitial
  // The loads have been answered, the video has paid and both ads are closed, so the event gets
  // the same refusal as at the start.
  EXPECT_EQ(admob_.tell(GetParam().event), GetParam().why);
  frames(1);
  EXPECT_FALSE(sim_.fullScreen());
}

INSTANTIATE_TEST_SUITE_P(Table, AdmobRefusal,
                         ::testing::Values(RefusalCase{Event::InterstitialLoaded, "no interstitial is loading"},
                                           RefusalCase{Event::InterstitialFailed, "no interstitial is loading"},
                                           RefusalCase{Event::BannerLoaded, "no banner view is loading"},
                                           RefusalCase{Event::BannerFailed, "no banner view is loading"},
                                           RefusalCase{Event::RewardedLoaded, "no rewarded video is loading"},
                                           RefusalCase{Event::RewardedEarned,
                                                       "no rewarded video is playing that has not paid yet"},
                                           RefusalCase{Event::Closed, "no Admob ad is on screen"}));

TEST(AdmobEventNames, AreTheAutomationInterfacesNames) {
  EXPECT_EQ(SimulatedAdmob::parseEvent("interstitial-loaded"), Event::InterstitialLoaded);
  EXPECT_EQ(SimulatedAdmob::parseEvent("rewarded-earned"), Event::RewardedEarned);
  EXPECT_EQ(SimulatedAdmob::parseEvent("closed"), Event::Closed);
  // "loaded" alone does not say which kind of ad is meant. A name that is not known gives nullopt,
  // not a default event.
  EXPECT_EQ(SimulatedAdmob::parseEvent("loaded"), std::nullopt);
}

}  // namespace
}  // namespace platform
