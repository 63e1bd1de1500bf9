// The wrong-decision count and its two thresholds: three at the desk, two at the body scanner, one counter for
// the whole level, so the thresholds cross.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

struct Decision {
  AgentPlan agent;
  Choice choice;
};

struct ThresholdCase {
  const char* name;
  std::vector<Decision> decisions;
  bool fails;
  int wrong;               // WantedCross at the end (also the Stars of a completed level)
  double resultAfterLast;  // seconds from the last decision click to the raised flag
};
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class Thresholds : public GameplayTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(Thresholds, WrongDecisionsFailTheLevelAtTheirThreshold) {
  const ThresholdCase& c = GetParam();
  LevelPlan plan;
  for (const Decision& d : c.decisions) plan.agents.push_back(d.agent);
  play(plan);
  for (size_t k = 0; k < c.decisions.size(); ++k) {
    SCOPED_TRACE("decision " + std::to_string(k) + ": " + choiceName(c.decisions[k].choice));
    ASSERT_NO_FATAL_FAILURE(decide(c.decisions[k].agent, int(k), c.decisions[k].choice));
    if (k + 1 < c.decisions.size()) {
      EXPECT_FALSE(desk().isWantedCross) << "failed too early";
    }
  }
  const double t0 = now();
  bool failed = false, completed = false;
  double raisedAt = -1;
  runUntil(
      [&] {
        if (controller().isLevelFailed) failed = true;
        if (controller().isLevelComplete) completed = true;
        if ((failed || completed) && raisedAt < 0) raisedAt = now() - t0;
        return false;
      },
      8);
  EXPECT_EQ(failed, c.fails);
  EXPECT_EQ(completed, !c.fails) << "a failed level never completes, even when the failing decision is the last";
  EXPECT_NEAR(raisedAt, c.resultAfterLast, 1e-9);
  EXPECT_EQ(desk().WantedCross, c.wrong);
  EXPECT_EQ(desk().isWantedCross, c.fails);
  EXPECT_EQ(desk().CrossPeople, int(c.decisions.size())) << "every decision is tallied, right or wrong";
  EXPECT_EQ(count(c.fails ? "LevelFailMenu" : "LevelCompleteMenu"), 1u);
  if (!c.fails) {
    EXPECT_EQ(controller().Stars, c.wrong);
  }
  EXPECT_EQ(game::GameManager::gameManager->CurrentState,
            c.fails ? game::GameManager::GameState::LevelFailed : game::GameManager::GameState::LevelComplete);
}

const AgentPlan kInnocent = passenger(false), kWanted = passenger(true);
const AgentPlan kScannedInnocent = scanned(false), kScannedWanted = scanned(true);

INSTANTIATE_TEST_SUITE_P(
    Table, Thresholds,
    ::testing::Values(
        ThresholdCase{"AllRight", {{kWanted, Choice::Arrest}, {kInnocent, Choice::Pass}}, false, 0, 4},
        ThresholdCase{"TwoWrongAtTheDeskStillComplete",
                      {{kWanted, Choice::Pass}, {kInnocent, Choice::Arrest}, {kInnocent, Choice::Pass}},
                      false,
                      2,
                      4},
        ThresholdCase{"ThirdWrongAtTheDeskFailsEvenAsTheLastDecision",
                      {{kWanted, Choice::Pass}, {kInnocent, Choice::Arrest}, {kWanted, Choice::Pass}},
                      true,
                      3,
                      4},
        ThresholdCase{"OneWrongArrestInTheScannerAloneDoesNotFail",
                      {{kScannedInnocent, Choice::ScanArrest}, {kInnocent, Choice::Pass}},
                      false,
                      1,
                      4},
        // The crossing: one wrong decision at the desk, then a wrong arrest in the scanner brings the count to 2.
        ThresholdCase{"OneEarlierWrongThenAWrongScannerArrestFails",
                      {{kWanted, Choice::Pass}, {kScannedInnocent, Choice::ScanArrest}},
                      true,
                      2,
                      4},
        ThresholdCase{"ARightScannerArrestIsNotCounted",
                      {{kWanted, Choice::Pass}, {kScannedWanted, Choice::ScanArrest}},
                      false,
                      1,
                      4},
        // Sending on to the desk is not judged; the decision at the desk is.
        ThresholdCase{"WantedSentOnFromTheScannerAndPassedIsWrong",
                      {{kScannedWanted, Choice::Pass}, {kInnocent, Choice::Pass}},
                      false,
                      1,
                      4},
        // A vehicle's decision is judged a second after the click, so the level fails 5 s after it.
        ThresholdCase{"ThirdWrongIsAnInnocentVehicleArrested",
                      {{kWanted, Choice::Pass}, {kInnocent, Choice::Arrest}, {vehicle(false), Choice::Arrest}},
                      true,
                      3,
                      5},
        ThresholdCase{"WantedVehiclePassedIsWrong", {{vehicle(true), Choice::Pass}}, false, 1, 5}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gameplay_test
