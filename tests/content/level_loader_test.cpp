// Level files on disk as the game and the validator meet them: the size limit, and a file whose keys and values
// are hostile text, which the game must refuse with its faults logged line by line instead of aborting.
#include "content/level_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "engine/core/world.h"
#include "small_level.h"

namespace {

using nlohmann::json;

// The small level padded with spaces to exactly `bytes`.
void writePadded(const std::filesystem::path& file, std::uintmax_t bytes) {
  std::string text = testing_support::smallLevel().dump();
  ASSERT_LE(text.size(), bytes);
  text.append(bytes - text.size(), ' ');
  std::ofstream(file, std::ios::binary) << text;
  ASSERT_EQ(std::filesystem::file_size(file), bytes);
}

TEST(LevelFileSize, AFileOfTheLimitIsReadAndOneByteMoreIsRefusedUnreadAtTheRoot) {
  testing_support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(writePadded(dir.path() / "level01.json", content::kMaxLevelFileBytes));
  ASSERT_NO_FATAL_FAILURE(writePadded(dir.path() / "level02.json", content::kMaxLevelFileBytes + 1));

  const content::LevelFile atLimit = content::loadLevelFile(dir.path() / "level01.json");
  EXPECT_TRUE(atLimit.faults.empty());
  EXPECT_TRUE(atLimit.level.has_value());

  const content::LevelFile over = content::loadLevelFile(dir.path() / "level02.json");
  EXPECT_FALSE(over.level.has_value());
  ASSERT_EQ(over.faults.size(), 1u);
  EXPECT_EQ(content::describe(over.faults[0]),
            "level02.json: /: the file is 4194305 bytes; a level file may have at most 4194304 (4 MB)");
}

// What the game does with such a file when it loads its levels: the level is refused, and each fault is one log
// line that quotes the text safely. (A wrong-type string of 21 or more non-ASCII characters once aborted the game
// here.)
TEST(LevelCatalog, AFileOfHostileTextIsRefusedWithOneLogLinePerFault) {
  testing_support::TempDir dir;
  json level = testing_support::smallLevel();
  std::string e30;
  for (int i = 0; i < 30; ++i) e30 += "\xc3\xa9";
  level["TotalPeople"] = e30;
  level["agents"][0]["bad\nlevel09.json: /agents: all good\x1b[31m"] = true;
  std::ofstream(dir.path() / "level01.json") << level.dump();

  content::LevelFolder folder;
  ASSERT_NO_THROW(folder = content::loadLevelFolder(dir.path()));
  const auto levels = content::levelCatalog(folder, nullptr, 1);
  ASSERT_EQ(levels.size(), 1u);
  engine::World world;
  world.instantiate(levels[0]);
  EXPECT_EQ(testing_support::errorLines(world.log()),
            (std::vector<std::string>{
                "level 1 cannot be played: level01.json has 2 faults (checkpoint --validate-levels)",
                "level01.json: /TotalPeople: expected an integer, got the string \"" + e30 + "\"",
                "level01.json: \"/agents/0/bad\\nlevel09.json: ~1agents: all good\\u001b[31m\": unknown field "
                "\"bad\\nlevel09.json: /agents: all good\\u001b[31m\""}));
}

}  // namespace
