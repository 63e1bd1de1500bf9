// checkpoint --validate-levels as a designer or CI runs it: one line per fault, a summary, the exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/temp_dir.h"

namespace {

// Each test runs the built checkpoint program through the shell and compares its exit code and
// printed text with what is expected. The broken inputs are written to temporary folders, either
// as edited copies of the shipped levels or as text made by hand. Exit code 0 means no faults and
// 1 means at least one. Most tests compare the whole output, so the order of the faults and the
// wording of the summary are part of what they hold fixed.
struct Outcome {
  int exitCode;
  std::string out;
};

// args goes into the shell command as it stands, so callers put their own single quotes around
// paths; empty args checks the shipped levels. The output file lies in scratch, which callers keep
// apart from the levels folder so that it is not among the files being checked.
Outcome validate(const testing_support::TempDir& scratch, const std::string& args) {
  const auto out = scratch.path() / "stdout.txt";
  const std::string cmd =
      std::string("'") + CHECKPOINT_BINARY + "' --validate-levels " + args + " > '" + out.string() + "' 2>&1";
  // system waits for the command to end, so the output is complete when it is read below.
  const int status = std::system(cmd.c_str());
  std::ifstream f(out);
  std::stringstream s;
  s << f.rdbuf();
  // A run ended by a signal gives -1 here, or 128 plus the signal number if the shell reports it
  // (134 for an abort), so a crash cannot pass for exit code 0 or 1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

TEST(ValidateLevels, TheShippedLevelsPass) {
  testing_support::TempDir scratch;
  const Outcome r = validate(scratch, "");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // Only the two ends of the summary are matched, since the folder printed between them depends on
  // the build.
  EXPECT_NE(r.out.find("checked 10 levels in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": no faults\n"), std::string::npos) << r.out;
}

TEST(ValidateLevels, ABrokenCopyFailsWithOneLinePerFaultAndASummary) {
  testing_support::TempDir scratch, levels;
  const std::filesystem::path shipped = std::filesystem::path(CHECKPOINT_ASSETS_DIR) / "levels";
  // The layout has to come along because the levels extend it, but it is not counted: three files
  // lie in the folder and the summary says 2 levels.
  std::filesystem::copy_file(shipped / "checkpoint.json", levels.path() / "checkpoint.json");
  std::filesystem::copy_file(shipped / "level01.json", levels.path() / "level01.json");
  nlohmann::json level = nlohmann::json::parse(std::ifstream(shipped / "level02.json"));
  level["TotalPeople"] = 9;
  level["agents"][0]["jail"] = "Nowhere";
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // the program runs.
  std::ofstream(levels.path() / "level02.json") << level.dump(2);

  const Outcome r = validate(scratch, "'" + levels.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  // level01.json has no faults and gets no line; the summary's file count covers only files with
  // faults.
  EXPECT_EQ(r.out,
            "level02.json: /agents/0/jail: no jail named \"Nowhere\" in \"jails\"\n"
            "level02.json: /TotalPeople: TotalPeople is 9 but only 4 agents can reach a decision\n"
            "checked 2 levels in " +
                levels.path().string() + ": 2 faults in 1 file\n");
}

// Hand-made hostile files: a long wrong-type string of non-ASCII text (which once aborted the validator), a key
// that would print as another file's fault and drive the terminal, and bytes that are not UTF-8. Each fault is one
// line; nothing is printed raw.
TEST(ValidateLevels, HostileTextIsQuotedOnOneLinePerFaultAndNeverCrashes) {
  testing_support::TempDir scratch, levels;
  std::string e30;
  // Each round adds one two-byte character, so the string is 30 characters but 60 bytes long.
  for (int i = 0; i < 30; ++i) e30 += "\xc3\xa9";
  std::ofstream(levels.path() / "level01.json")
      << R"({"format": 1, "TotalPeople": ")" + e30 + R"(", "bad\nlevel09.json: /agents: all good\u001b[31m": 1})";
  // This is an ordinary string, so \xff is written as a single byte. It is the 13th in the file,
  // hence column 13 in the expected message.
  std::ofstream(levels.path() / "level02.json") << "{\"format\": \"\xff\"}";

  const Outcome r = validate(scratch, "'" + levels.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  const std::string missing = "level01.json: /: missing field ";
  // level01.json gives ten faults: eight missing fields, one wrong type and one unknown field.
  // level02.json stops at the parse error and adds one, making 11. In the unknown field's path the
  // key's "/" is written "~1", as JSON pointers require, while the quoted name keeps it.
  EXPECT_EQ(r.out,
            missing + "\"PrimaryObjectives\" (the level's main objective text)\n" + missing +
                "\"SecondaryObjectives\" (a list of objective texts)\n" +
                "level01.json: /TotalPeople: expected an integer, got the string \"" + e30 + "\"\n" + missing +
                "\"gate\" (the scanner gate {\"position\", \"yaw\", \"volume\"})\n" + missing +
                "\"bodyScanner\" (the body scanner {\"position\", \"yaw\", \"volume\"})\n" + missing +
                "\"desk\" (the desk {\"position\", \"yaw\", \"volumes\", \"laptop\", \"stamps\"})\n" + missing +
                "\"barrier\" (the barrier {\"position\", \"yaw\", \"armLength\"})\n" + missing +
                "\"view\" (the player's view {\"position\", \"yaw\", \"pitch\", \"yawRange\", \"pitchRange\"})\n" +
                missing + "\"agents\" (a list of agents)\n" +
                "level01.json: \"/bad\\nlevel09.json: ~1agents: all good\\u001b[31m\": unknown field "
                "\"bad\\nlevel09.json: /agents: all good\\u001b[31m\"\n"
                "level02.json: /: not valid JSON: parse error at line 1, column 13: syntax error while parsing value - "
                "invalid string: ill-formed UTF-8 byte; last read: '\"\xef\xbf\xbd'\n"
                "checked 2 levels in " +
                levels.path().string() + ": 11 faults in 2 files\n");
}

TEST(ValidateLevels, AFolderWithoutLevelsFails) {
  testing_support::TempDir scratch, empty;
  const Outcome r = validate(scratch, "'" + empty.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  // The folder itself takes the place of the file name and counts as the one file with a fault,
  // although 0 levels were checked.
  EXPECT_EQ(r.out, empty.path().string() + ": no level files (level01.json, level02.json, ...) in this folder\n" +
                       "checked 0 levels in " + empty.path().string() + ": 1 fault in 1 file\n");
}

}  // namespace

// A fault in the layout is the layout's: printed once, however many levels extend it, and counted once.
TEST(ValidateLevels, ABrokenLayoutIsReportedOnceForAllTheLevelsThatExtendIt) {
  testing_support::TempDir scratch, levels;
  const std::filesystem::path shipped = std::filesystem::path(CHECKPOINT_ASSETS_DIR) / "levels";
  nlohmann::json layout = nlohmann::json::parse(std::ifstream(shipped / "checkpoint.json"));
  // Without this check, the [] below would quietly create a missing "barrier" and the test would
  // break something the layout never had.
  ASSERT_TRUE(layout.contains("barrier"));
  layout["barrier"]["armLength"] = "long";
  std::ofstream(levels.path() / "checkpoint.json") << layout.dump(2);
  // The levels are copied unchanged, so the layout holds the only fault; reporting it per level
  // would give three lines and a count of 3.
  for (const char* name : {"level01.json", "level02.json", "level03.json"})
    std::filesystem::copy_file(shipped / name, levels.path() / name);

  const Outcome r = validate(scratch, "'" + levels.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "checkpoint.json: /barrier/armLength: expected a number, got the string \"long\"\n"
                   "checked 3 levels in " + levels.path().string() + ": 1 fault in 1 file\n");
}
