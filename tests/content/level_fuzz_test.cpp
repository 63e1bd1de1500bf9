// Level files however broken: cut short anywhere, bytes changed, values swapped for hostile ones. The loader must
// never crash, hang or read out of range (the sanitizer build runs these too), and whatever it refuses it refuses
// with at least one fault that says where and what.
#include <gtest/gtest.h>

#include <random>

#include "small_level.h"

namespace {

using nlohmann::json;

// Loads `text` and checks the outcome is coherent: a level exactly when there are no faults, every fault with a
// message and in the level's file.
void expectCoherent(const std::string& text) {
  const content::LevelFile f = testing_support::loadSmall(text);
  EXPECT_EQ(f.level.has_value(), f.faults.empty());
  for (const content::LevelFault& fault : f.faults) {
    EXPECT_EQ(fault.file, "level01.json");
    EXPECT_FALSE(fault.message.empty());
    EXPECT_FALSE(fault.path.empty());
  }
}

TEST(LevelFuzz, EveryTruncationIsRefusedAsInvalidJson) {
  const std::string text = testing_support::smallLevel().dump();
  for (size_t length = 0; length < text.size(); ++length) {
    const content::LevelFile f = testing_support::loadSmall(text.substr(0, length));
    ASSERT_FALSE(f.level.has_value()) << "a level " << length << " bytes long";
    ASSERT_EQ(f.faults.size(), 1u);
    EXPECT_EQ(f.faults[0].message.rfind("not valid JSON: ", 0), 0u) << f.faults[0].message;
  }
}

TEST(LevelFuzz, ChangedBytesNeverCrashTheLoader) {
  const std::string text = testing_support::smallLevel().dump(1);
  std::mt19937 random(20240501);
  const std::string alphabet = "{}[]\",:-.0123456789eE+ atrufnl\\/#x\x01\xff";
  for (int round = 0; round < 1500; ++round) {
    std::string mutant = text;
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % mutant.size();
      switch (random() % 3) {
        case 0:
          mutant[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          mutant.erase(at, 1 + random() % 8);
          break;
        default:
          mutant.insert(at, mutant.substr(random() % mutant.size(), 1 + random() % 16));
      }
    }
    expectCoherent(mutant);
  }
}

// Every value of the level in turn replaced by each hostile value: wrong types, extremes, empty containers.
TEST(LevelFuzz, HostileValuesAnywhereAreRefusedOrPlayable) {
  const json level = testing_support::smallLevel();
  const json flat = level.flatten();
  const std::vector<json> hostile = {
      nullptr,   true, -1, 0, 1e38, -1e38, 4e9, "", "Q1", json::array(), json::object(), json::array({1, 2, 3}),
      "#zzzzzz", 499.0};
  std::mt19937 random(7);
  int loads = 0;
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    // Every leaf with a few of the values, so that the run stays short while every leaf is hit.
    for (int k = 0; k < 3; ++k) {
      json mutant = level;
      mutant[json::json_pointer(it.key())] = hostile[random() % hostile.size()];
      expectCoherent(mutant.dump());
      ++loads;
    }
  }
  EXPECT_GT(loads, 300);
}

}  // namespace
