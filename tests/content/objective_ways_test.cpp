// Which objective texts a level must hold follows what each agent's way shows: a wanted passenger in the body
// scanner is shown entry 0 at its red door and nothing more, even when it is sent on to the desk.
#include <gtest/gtest.h>

#include "small_level.h"

namespace {

TEST(ObjectiveWays, AWantedPassengerInTheBodyScannerNeedsEntryZeroOnly) {
  nlohmann::json doc = testing_support::smallLevel();
  nlohmann::json passenger = doc["agents"][0];
  passenger["isWanted"] = true;
  passenger["jail"] = "JailPassenger1";
  doc["agents"] = nlohmann::json::array({passenger});
  doc["jails"] = {{"JailPassenger1", {{"position", {-2.6, 0, 6}}, {"yaw", 157}, {"occupant", "Passenger1"}}}};
  doc["TotalPeople"] = 1;
  doc["SecondaryObjectives"] = nlohmann::json::array({"Red door: arrest at the scanner."});
  const content::LevelFile f = testing_support::loadSmall(doc);
  std::string faults;
  for (const auto& fault : f.faults) faults += "\n  " + content::describe(fault);
  EXPECT_TRUE(f.faults.empty()) << faults;

  doc["SecondaryObjectives"] = nlohmann::json::array();
  const content::LevelFile none = testing_support::loadSmall(doc);
  ASSERT_EQ(none.faults.size(), 1u);
  EXPECT_EQ(none.faults[0].message,
            "entry 0 is shown to a wanted passenger in the body scanner (\"Passenger1\") but SecondaryObjectives has "
            "only 0 entries");
}

}  // namespace
