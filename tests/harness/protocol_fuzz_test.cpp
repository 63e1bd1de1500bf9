// The automation interface fed random and mutated lines (protocol_fuzz.h): exactly one reply to each line that is
// not blank, none to a blank one, no crash, and a state reply at the end. Requests here run at most two seconds of
// game time each, so that the sanitizer build (with fewer lines) gets through them within seconds.
#include "harness/protocol_fuzz.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(ProtocolFuzz, EveryLineGetsExactlyOneReplyAndTheGameStaysUp) {
  harness::ProtocolFuzzOptions options;
  options.binary = CHECKPOINT_BINARY;
  options.seed = 20240807;
  options.budget.rounds = harness::kSanitizedBuild ? 250 : 600;
  options.maxGameSeconds = 2;
  const harness::Report report = harness::protocolFuzz(options);
  std::cout << report;
  EXPECT_TRUE(report.clean()) << report;
  EXPECT_GT(report.counted("answered ok"), 0);
  EXPECT_GT(report.counted("refused"), 0);
}

}  // namespace
