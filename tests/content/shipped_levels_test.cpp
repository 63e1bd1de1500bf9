// The ten levels the game ships: they pass the validator, and together they teach every way through the
// checkpoint, from three passengers at the desk to a full mixed shift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "content/level_builder.h"
#include "content/level_loader.h"
#include "walk_support.h"

namespace {

// Each agent lands in exactly one of straight, scanned or vehicles, so those three add up to the
// level's agent count; the other fields count subsets of them.
struct Counts {
  int straight = 0, straightWanted = 0;
  int scanned = 0, scannedWanted = 0;
  // The two wanted vehicle counts don't overlap, so the vehicles that are not wanted are the total
  // less both: 5 vehicles with 2 wanted and 1 clean-looking leave 2.
  int vehicles = 0, vehiclesWanted = 0, vehiclesCleanLooking = 0;
};

Counts countsOf(const content::LevelDef& level) {
  Counts c;
  for (const content::AgentDef& a : level.agents) {
    // The vehicle test has to come first because isScanMe means different things: for a passenger
    // it chooses the body scanner, for a wanted vehicle it marks one that looks clean.
    if (a.isVehicle()) {
      ++c.vehicles;
      // The bool adds 0 or 1. A vehicle with isScanMe set but not wanted adds to neither of these
      // two counts, only to the total.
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
  // The folder is loaded once for the whole suite and shared by its tests, so a test must only
  // read it; a change would leak into the tests that run later.
  static void SetUpTestSuite() {
    folder_ = new content::LevelFolder(content::loadLevelFolder(content::defaultLevelsDir()));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // Static because gtest builds a new fixture object for each test, while the suite's set-up and
  // tear-down run without one.
  static content::LevelFolder* folder_;
};
content::LevelFolder* ShippedLevels::folder_ = nullptr;

TEST_F(ShippedLevels, AllTenPassTheValidator) {
  std::string faults;
  for (const content::LevelFault& f : folder_->allFaults()) faults += "\n  " + content::describe(f);
  EXPECT_EQ(folder_->faultCount(), 0u) << faults;
  ASSERT_EQ(folder_->levels.size(), 10u);
  for (size_t i = 0; i < folder_->levels.size(); ++i) {
    // Position and number must agree, index 0 holding level 1, so a gap, a duplicate or a wrong
    // order fails here.
    EXPECT_EQ(folder_->levels[i].number, int(i) + 1);
    EXPECT_TRUE(folder_->levels[i].level.has_value()) << folder_->levels[i].file;
  }
}

TEST_F(ShippedLevels, TheFirstLevelIsThreePassengersStraightToTheDeskOneWanted) {
  // at() throws on an empty folder, which makes the plain index in the next line valid.
  ASSERT_TRUE(folder_->levels.at(0).level);
  const Counts c = countsOf(*folder_->levels[0].level);
  EXPECT_EQ(c.straight, 3);
  EXPECT_EQ(c.straightWanted, 1);
  // Neither count can be negative, so a sum of zero proves that both are zero.
  EXPECT_EQ(c.scanned + c.vehicles, 0);
}

TEST_F(ShippedLevels, DifficultyRisesToAboutTenAgentsMixingEveryKind) {
  size_t previous = 0;
  for (const content::LevelFile& f : folder_->levels) {
    ASSERT_TRUE(f.level) << f.file;
    // Equal sizes pass; only a drop from one level to the next fails.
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
  // What remains after both wanted kinds are taken away are the vehicles to let through, and the
  // last level needs at least one.
  EXPECT_GT(last.vehicles - last.vehiclesWanted - last.vehiclesCleanLooking, 0);
  EXPECT_GT(last.vehiclesWanted, 0);
  EXPECT_GT(last.vehiclesCleanLooking, 0);
}

// Every way through the checkpoint is played somewhere, and a new way is met first in a level with few agents.
TEST_F(ShippedLevels, TogetherTheyUseEveryWayThroughTheCheckpoint) {
  Counts all;
  // Gathers which fields differ between card and passport over all levels; being a set, it keeps a
  // field once however many vehicles show it.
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
      // Three independent checks, so one vehicle may contribute several fields.
      if (id.name != pass.name) cleanLookingGivenAwayBy.insert("name");
      if (id.number != pass.number) cleanLookingGivenAwayBy.insert("number");
      // One differing part of skin, hair or shirt is enough to make the photo count as different.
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
  // Only these three strings are ever inserted, so equality means that each kind of mismatch
  // occurs in at least one level.
  EXPECT_EQ(cleanLookingGivenAwayBy, (std::set<std::string>{"name", "number", "photo"}));
}

// The words of a text, in lower case.
std::vector<std::string> words(const std::string& text) {
  // Starts with one empty word so that back() is valid from the first character on.
  std::vector<std::string> out(1);
  for (const char c : text) {
    // The cast matters because isalpha and tolower are undefined for negative char values, which
    // bytes outside ASCII can have.
    if (std::isalpha(static_cast<unsigned char>(c)))
      out.back() += char(std::tolower(static_cast<unsigned char>(c)));
    else if (!out.back().empty())
      out.emplace_back();
  }
  return out;
}

// Each prompt is written for its situation: long enough to say what to look at and what to press, short enough to
// read at a glance on a phone (three lines of the objective box at most), and a car is never told about scanner
// doors nor a passenger about cars.
TEST_F(ShippedLevels, EveryObjectiveTextIsWrittenOutForAFirstTimePlayer) {
  // Compared with size(), which counts bytes, so a character outside ASCII in UTF-8 uses up more
  // than one of the 130.
  constexpr size_t kAtAGlance = 130;
  for (const content::LevelFile& f : folder_->levels) {
    ASSERT_TRUE(f.level) << f.file;
    ASSERT_GE(f.level->SecondaryObjectives.size(), 4u) << f.file;
    for (const std::string& text : f.level->SecondaryObjectives) {
      EXPECT_GE(text.size(), 40u) << f.file << ": \"" << text << "\" says too little to act on";
      EXPECT_LE(text.size(), kAtAGlance) << f.file << ": \"" << text << "\" is too long to take in at a glance";
      // Whole words are compared, so "card" passes although it begins with "car".
      for (const std::string& word : words(text))
        EXPECT_TRUE(word != "car" && word != "vehicle" && word != "driver")
            << f.file << ": a passenger's prompt speaks of a " << word;
    }
    const bool vehicles = std::any_of(f.level->agents.begin(), f.level->agents.end(),
                                      [](const content::AgentDef& a) { return a.isVehicle(); });
    // Exactly three vehicle prompts when the level has a vehicle, and none at all when it has not.
    EXPECT_EQ(f.level->VehicleObjectives.size(), vehicles ? 3u : 0u) << f.file;
    for (const std::string& text : f.level->VehicleObjectives) {
      EXPECT_LE(text.size(), kAtAGlance) << f.file << ": \"" << text << "\"";
      for (const std::string& word : words(text))
        EXPECT_NE(word, "scanner") << f.file << ": a car's prompt speaks of the scanner";
    }
    EXPECT_FALSE(f.level->PrimaryObjectives.empty());
  }
}

// The example of the format's documentation is a level that passes, over the shipped layout.
TEST(LevelDocs, TheDocumentedExampleValidates) {
  const auto docs = content::defaultLevelsDir() / ".." / ".." / "docs" / "levels.md";
  std::ifstream in(docs);
  ASSERT_TRUE(in) << docs;
  std::stringstream text;
  text << in.rdbuf();
  const std::string md = text.str();
  const size_t start = md.find("```json\n");
  ASSERT_NE(start, std::string::npos);
  // The opening fence with its newline is 8 characters long; searching from start + 8 skips it and
  // finds the closing fence instead.
  const size_t end = md.find("```", start + 8);
  const content::LevelFile f = content::loadLevelText(
      "level01.json", md.substr(start + 8, end - start - 8), [](const std::string& name, std::string& error) {
        // The example names its layout by file, which is read from the shipped levels folder; a
        // failed open fills error and returns no text.
        std::ifstream layout(content::defaultLevelsDir() / name);
        std::stringstream s;
        s << layout.rdbuf();
        if (!layout) error = "cannot be read";
        return layout ? std::optional<std::string>(s.str()) : std::nullopt;
      });
  std::string faults;
  for (const auto& fault : f.faults) faults += "\n  " + content::describe(fault);
  EXPECT_TRUE(f.level.has_value()) << faults;
}

// Every agent of a level walked (or driven) along its whole way in the engine, one after another in the order
// the Next clicks bring them: the volumes each one meets are those the validator planned for it.
class ShippedLevelWalk : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevelWalk, EveryAgentMeetsTheVolumesOfItsWayInOrder) {
  char name[16];
  std::snprintf(name, sizeof name, "level%02d.json", GetParam());
  const content::LevelFile file = content::loadLevelFile(content::defaultLevelsDir() / name);
  ASSERT_TRUE(file.level) << name;
  const auto prepared = content::prepareLevel("walk", *file.level);
  engine::World world;
  engine::SceneObject& root = world.instantiate(content::levelTemplate(prepared, nullptr));
  auto point = [&](const std::string& p) { return root.find("Points/" + p)->position(); };
  std::vector<const content::AgentDef*> order;
  for (const content::AgentDef& a : prepared->def.agents) order.push_back(&a);
  // Agents with fewer points go first, and the stable sort keeps file order among equals: point
  // counts of 4, 2, 4 run as second, first, third.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->points.size() < b->points.size(); });
  world.stepFrames(3);
  for (const content::AgentDef* a : order) {
    SCOPED_TRACE(a->name);
    engine::SceneObject& obj = *root.find("Agents/" + a->name);
    auto& journal = obj.addComponent<testing_support::VolumeJournal>();
    std::vector<std::string> expected;
    if (a->isVehicle()) {
      for (size_t k = 1; k < a->points.size(); ++k)
        testing_support::driveTo(world, obj, point(a->points[k]), a->AIMovementSpeed);
      // Must come before the loop, which would pass without checking anything on an empty journal.
      ASSERT_FALSE(journal.entered.empty()) << "never reached the desk";
      for (const std::string& v : journal.entered) EXPECT_EQ(v, "Desk");
      // The desk may be entered more than once, so the count at this moment is kept and compared
      // after the drive away.
      const size_t atDesk = journal.entered.size();
      const auto& away = a->isWanted ? a->ArrestPoints : a->PlanePoints;
      // The last point is left out. Writing k + 1 < size() also copes with an empty list, where
      // size() - 1 would wrap round.
      for (size_t k = 0; k + 1 < away.size(); ++k)
        testing_support::driveTo(world, obj, point(away[k]), a->AIMovementSpeed);
      EXPECT_EQ(journal.entered.size(), atDesk) << "drove back into a volume";
    } else {
      // Stops before the last point, since the gate may be met only on the final leg: with 4
      // points this walks to 1 and 2.
      for (size_t k = 1; k + 1 < a->points.size(); ++k) testing_support::walkTo(world, obj, point(a->points[k]));
      EXPECT_TRUE(journal.entered.empty()) << "entered " << journal.entered.front() << " while queueing";
      const double arrived = testing_support::walkTo(world, obj, point(a->points.back()));
      // An assertion, because the next line reads the first entry time and needs it to exist.
      ASSERT_EQ(journal.entered, std::vector<std::string>{"ScannerGate"});
      // The time from entering the gate to reaching the last queue point must be shorter than
      // kGateSeconds.
      EXPECT_LT(arrived - journal.at[0], content::kGateSeconds);
      expected = {"ScannerGate"};
      if (a->isScanMe) {
        testing_support::walkTo(world, obj, point(a->ScanPoint));
        expected.push_back("BodyScanner");
      }
      testing_support::walkTo(world, obj, point(a->TablePoint));
      expected.push_back("Desk");
      for (size_t k = 0; k + 1 < a->PlanePoints.size(); ++k)
        testing_support::walkTo(world, obj, point(a->PlanePoints[k]));
      world.stepFrames(3);
      // Comparing the whole list also shows that the way out met no further volume and that none
      // was entered twice.
      EXPECT_EQ(journal.entered, expected);
    }
    obj.setActive(false);  // gone, as the agent is at the end of its way
  }
}

// The end of Range is exclusive, so this runs levels 1 to 10; it has to grow along with the number
// of shipped levels.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelWalk, ::testing::Range(1, 11));

}  // namespace
