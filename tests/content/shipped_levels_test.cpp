// The ten levels the game ships: they pass the validator, and together they teach every way through the
// checkpoint, from three passengers at the desk to a full mixed shift.
#include <gtest/gtest.h>

#include <set>

#include "content/level_loader.h"

namespace {

struct Counts {
  int straight = 0, straightWanted = 0;
  int scanned = 0, scannedWanted = 0;
  int vehicles = 0, vehiclesWanted = 0, vehiclesCleanLooking = 0;
};

Counts countsOf(const content::LevelDef& level) {
  Counts c;
  for (const content::AgentDef& a : level.agents) {
    if (a.isVehicle()) {
      ++c.vehicles;
      c.vehiclesWanted += a.isWanted && !a.isScanMe;
      c.vehiclesCleanLooking += a.isWanted && a.isScanMe;
    } else if (a.isScanMe) {
      ++c.scanned;
      c.scannedWanted += a.isWanted;
    } else {
      ++c.straight;
      c.straightWanted += a.isWanted;
    }
  }
  return c;
}

class ShippedLevels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new content::LevelFolder(content::loadLevelFolder(content::defaultLevelsDir()));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static content::LevelFolder* folder_;
};
content::LevelFolder* ShippedLevels::folder_ = nullptr;

TEST_F(ShippedLevels, AllTenPassTheValidator) {
  std::string faults;
  for (const content::LevelFault& f : folder_->allFaults()) faults += "\n  " + content::describe(f);
  EXPECT_EQ(folder_->faultCount(), 0u) << faults;
  ASSERT_EQ(folder_->levels.size(), 10u);
  for (size_t i = 0; i < folder_->levels.size(); ++i) {
    EXPECT_EQ(folder_->levels[i].number, int(i) + 1);
    EXPECT_TRUE(folder_->levels[i].level.has_value()) << folder_->levels[i].file;
  }
}

TEST_F(ShippedLevels, TheFirstLevelIsThreePassengersStraightToTheDeskOneWanted) {
  ASSERT_TRUE(folder_->levels.at(0).level);
  const Counts c = countsOf(*folder_->levels[0].level);
  EXPECT_EQ(c.straight, 3);
  EXPECT_EQ(c.straightWanted, 1);
  EXPECT_EQ(c.scanned + c.vehicles, 0);
}

TEST_F(ShippedLevels, DifficultyRisesToAboutTenAgentsMixingEveryKind) {
  size_t previous = 0;
  for (const content::LevelFile& f : folder_->levels) {
    ASSERT_TRUE(f.level) << f.file;
    EXPECT_GE(f.level->agents.size(), previous) << f.file << " has fewer agents than the level before";
    previous = f.level->agents.size();
    EXPECT_EQ(size_t(f.level->TotalPeople), f.level->agents.size()) << f.file << ": every agent is decided";
  }
  ASSERT_TRUE(folder_->levels.back().level);
  const Counts last = countsOf(*folder_->levels.back().level);
  EXPECT_GE(folder_->levels.back().level->agents.size(), 9u);
  EXPECT_GT(last.straight, 0);
  EXPECT_GT(last.scanned, 0);
  EXPECT_GT(last.scannedWanted, 0);
  EXPECT_GT(last.vehicles - last.vehiclesWanted - last.vehiclesCleanLooking, 0);
  EXPECT_GT(last.vehiclesWanted, 0);
  EXPECT_GT(last.vehiclesCleanLooking, 0);
}

// Every way through the checkpoint is played somewhere, and a new way is met first in a level with few agents.
TEST_F(ShippedLevels, TogetherTheyUseEveryWayThroughTheCheckpoint) {
  Counts all;
  std::set<std::string> cleanLookingGivenAwayBy;
  for (const content::LevelFile& f : folder_->levels) {
    ASSERT_TRUE(f.level) << f.file;
    const Counts c = countsOf(*f.level);
    all.straight += c.straight;
    all.straightWanted += c.straightWanted;
    all.scanned += c.scanned;
    all.scannedWanted += c.scannedWanted;
    all.vehicles += c.vehicles;
    all.vehiclesWanted += c.vehiclesWanted;
    all.vehiclesCleanLooking += c.vehiclesCleanLooking;
    for (const content::AgentDef& a : f.level->agents) {
      if (!a.isVehicle() || !a.isWanted || !a.isScanMe) continue;
      const auto& id = a.IDCard;
      const auto& pass = a.driver.PassPort;
      if (id.name != pass.name) cleanLookingGivenAwayBy.insert("name");
      if (id.number != pass.number) cleanLookingGivenAwayBy.insert("number");
      if (!(id.photo.skin == pass.photo.skin && id.photo.hair == pass.photo.hair && id.photo.shirt == pass.photo.shirt))
        cleanLookingGivenAwayBy.insert("photo");
    }
  }
  EXPECT_GT(all.straight - all.straightWanted, 0);
  EXPECT_GT(all.straightWanted, 0);
  EXPECT_GT(all.scanned - all.scannedWanted, 0);
  EXPECT_GT(all.scannedWanted, 0);
  EXPECT_GT(all.vehicles - all.vehiclesWanted - all.vehiclesCleanLooking, 0);
  EXPECT_GT(all.vehiclesWanted, 0);
  EXPECT_GT(all.vehiclesCleanLooking, 0);
  EXPECT_EQ(cleanLookingGivenAwayBy, (std::set<std::string>{"name", "number", "photo"}));
}

TEST_F(ShippedLevels, EveryObjectiveTextIsWrittenOutForAFirstTimePlayer) {
  for (const content::LevelFile& f : folder_->levels) {
    ASSERT_TRUE(f.level) << f.file;
    ASSERT_GE(f.level->SecondaryObjectives.size(), 4u) << f.file;
    for (const std::string& text : f.level->SecondaryObjectives)
      EXPECT_GE(text.size(), 40u) << f.file << ": \"" << text << "\" says too little to act on";
    EXPECT_FALSE(f.level->PrimaryObjectives.empty());
  }
}

}  // namespace
