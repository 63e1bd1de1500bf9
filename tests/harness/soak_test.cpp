// A short soak (soak.h): two campaigns in one game (of ten levels, of five in the sanitizer build), the second in
// the Home way of playing, with deliberate mistakes, so that lost levels, their replays and catch-ups, the result
// screens' ways out and a return to the main menu between campaigns all run in one session. Every play ends, both
// campaigns complete, and the coins grow by exactly what the plays paid. Memory is sampled and printed, never held to a
// bound here (tools/harness.sh soak does that over a thousand plays).
#include "harness/soak.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(Soak, TwoCampaignsWithMistakesInOneGamePayEveryPlayOnce) {
  harness::SoakOptions options;
  options.campaignLevels = harness::kSanitizedBuild ? 5 : 10;
  options.plays = 2 * options.campaignLevels;
  options.mistakes = 0.2;
  options.seed = 7;
  const harness::Report report = harness::soak(options);
  std::cout << report;
  EXPECT_TRUE(report.clean()) << report;
  EXPECT_EQ(report.counted("campaigns"), 2);
  EXPECT_EQ(report.counted("stuck plays"), 0);
}

}  // namespace
