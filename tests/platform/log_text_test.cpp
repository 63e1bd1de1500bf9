// Quoting outside text into log lines: what is escaped, and where long text is cut.
#include "platform/log_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace platform {
namespace {

TEST(PlatformLogText, EscapesWhatCouldForgeOrBreakALine) {
  EXPECT_EQ(escapedForLog("plain text: 100% (ok)"), "plain text: 100% (ok)");
  EXPECT_EQ(escapedForLog("a\nb\rc\td"), "a\\x0ab\\x0dc\\x09d");
  EXPECT_EQ(escapedForLog("say \"hi\" \\ bye"), "say \\\"hi\\\" \\\\ bye");
  EXPECT_EQ(escapedForLog(std::string("nul\0del\x7f", 8)), "nul\\x00del\\x7f");
  // Valid and invalid UTF-8 alike come out as plain ASCII, which any JSON encoder takes.
  const std::string escaped = escapedForLog("caf\xc3\xa9 \xff");
  EXPECT_EQ(escaped, "caf\\xc3\\xa9 \\xff");
  EXPECT_NO_THROW((void)nlohmann::json(escaped).dump());
}

TEST(PlatformLogText, CutsLongTextAtTheLimit) {
  EXPECT_EQ(escapedForLog("abcdef", 3), "abc...");
  EXPECT_EQ(escapedForLog("abc", 3), "abc");
  EXPECT_EQ(escapedForLog(std::string(500, 'x')).size(), 200u + 3u);
}

}  // namespace
}  // namespace platform
