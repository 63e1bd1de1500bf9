// The simulated networks' common ground: when callbacks run, the deterministic fill, and the modes.
#include <gtest/gtest.h>

#include "platform/ad_networks.h"

namespace platform {
namespace {

using testing_support::AutoNetworks;

TEST_F(AutoNetworks, ACallbackRunsInTheFrameItFallsDueInNeverInsideThePost) {
  std::vector<std::string> ran;
  const auto owner = sim_.newOwner();
  sim_.post(owner, 0, [&] { ran.push_back("now"); });
  sim_.post(owner, 0.5, [&] { ran.push_back("half a second"); });
  EXPECT_TRUE(ran.empty());
  frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"now"});
  frames(28);
  EXPECT_EQ(ran.size(), 1u);
  frames(1);  // frame 30: game time 0.5
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "half a second"}));
}

TEST_F(AutoNetworks, ACallbackPostedWhileCallbacksRunWaitsForTheNextFrame) {
  int runs = 0;
  const auto owner = sim_.newOwner();
  std::function<void()> again = [&] {
    ++runs;
    sim_.post(owner, 0, again);
  };
  sim_.post(owner, 0, again);
  frames(5);
  EXPECT_EQ(runs, 5);
  sim_.cancel(owner);
  frames(5);
  EXPECT_EQ(runs, 5);
}

TEST_F(AutoNetworks, CallbacksDueTogetherRunByDueTimeThenPostingOrderAndCancelDropsOneOwnersOnly) {
  std::string order;
  const auto a = sim_.newOwner(), b = sim_.newOwner();
  sim_.post(a, 0.1, [&] { order += "a1 "; });
  sim_.post(b, 0.05, [&] { order += "b1 "; });
  sim_.post(a, 0.05, [&] { order += "a2 "; });
  sim_.post(b, 0.1, [&] { order += "b2 "; });
  sim_.post(a, 0.2, [&] { order += "a3 "; });
  frames(10);  // all but a3 are due: the frame update runs them in one go
  sim_.cancel(a);
  frames(10);
  EXPECT_EQ(order, "b1 a2 a1 b2 ");
}

TEST_F(AutoNetworks, ACallbackMayCancelAnotherDueInTheSameFrame) {
  int ran = 0;
  const auto first = sim_.newOwner(), second = sim_.newOwner();
  sim_.post(first, 0, [&] { sim_.cancel(second); });
  sim_.post(second, 0, [&] { ++ran; });
  frames(2);
  EXPECT_EQ(ran, 0);
}

// Fill is decided from game time and the number of rolls, never the wall clock: the same history fills the
// same loads, and over many loads the share is the fill rate.
TEST(AdFill, IsTheSameForTheSameHistoryAndNearTheFillRate) {
  auto history = [] {
    engine::World world;
    AdSimulation sim(world, AdMode::Auto);
    std::vector<bool> fills;
    for (int i = 0; i < 2000; ++i) {
      fills.push_back(sim.fills(false));
      if (i % 7 == 0) world.stepFrame();
    }
    return fills;
  };
  const std::vector<bool> first = history(), second = history();
  EXPECT_EQ(first, second);
  const double share = double(std::count(first.begin(), first.end(), true)) / double(first.size());
  EXPECT_NEAR(share, AdSimulation::kFillRate, 0.03);
}

TEST(AdFill, TestAdsAlwaysFill) {
  engine::World world;
  AdSimulation sim(world, AdMode::Auto);
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(sim.fills(true)) << i;
}

// The world may outlive the simulation (or the other way round): frames after it has gone run nothing of it.
TEST(AdSimulationLifetime, FramesAfterTheSimulationHasGoneAreSafe) {
  engine::World world;
  int ran = 0;
  {
    AdSimulation sim(world, AdMode::Auto);
    sim.post(sim.newOwner(), 0.1, [&] { ++ran; });
  }
  world.stepFrames(20);
  EXPECT_EQ(ran, 0);
}

TEST(AdMode, NamesParseBothWays) {
  EXPECT_EQ(parseAdMode("auto"), AdMode::Auto);
  EXPECT_EQ(parseAdMode("manual"), AdMode::Manual);
  EXPECT_EQ(parseAdMode("Auto"), std::nullopt);
  EXPECT_EQ(parseAdMode(""), std::nullopt);
  EXPECT_STREQ(adModeName(AdMode::Manual), "manual");
}

}  // namespace
}  // namespace platform
