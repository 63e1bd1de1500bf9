// Which links may reach the browser: a table of accepted and refused links with the reason each refusal gives,
// the warning a refused link leaves (quoted so that it cannot forge log lines), and the argument vector the
// desktop launcher would start.
#include "platform/links.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/log_text.h"
#include "platform/xdg_link_opener.h"

namespace platform {
namespace {

using testing::HasSubstr;

struct LinkCase {
  std::string url;
  std::string reason;  // a fragment of the refusal reason; empty: the link is accepted
};

// Test names show the link, cut short enough to stay readable.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << '"' << escapedForLog(c.url, 48) << '"'; }

class LinkValidation : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkValidation, AcceptsOrRefusesWithItsReason) {
  const LinkCase& c = GetParam();
  EXPECT_EQ(isOpenableLink(c.url), c.reason.empty());
  if (c.reason.empty()) {
    EXPECT_EQ(linkRefusalReason(c.url), "");
  } else {
    EXPECT_THAT(std::string(linkRefusalReason(c.url)), HasSubstr(c.reason));
  }
}

constexpr const char* kScheme = "only http and https";
constexpr const char* kNoHost = "no host";

INSTANTIATE_TEST_SUITE_P(Accepted, LinkValidation,
                         testing::Values(LinkCase{"http://example.com", ""}, LinkCase{"https://example.com/", ""},
                                         LinkCase{"HTTPS://Store.Example.COM/app?id=com.x&hl=en#top", ""},
                                         LinkCase{"HtTp://x", ""}, LinkCase{"https://shop.example:8443/a%20b%2F", ""},
                                         LinkCase{"http://[::1]:8080/path", ""},
                                         LinkCase{"https://x.example/p;q=(1)*!$'", ""},
                                         LinkCase{"http://192.168.0.1/", ""},
                                         LinkCase{"http://store.example@other.example/", ""}));

INSTANTIATE_TEST_SUITE_P(
    Refused, LinkValidation,
    testing::Values(
        LinkCase{"", "empty"}, LinkCase{"file:///etc/passwd", kScheme}, LinkCase{"javascript:alert(1)", kScheme},
        LinkCase{"mailto:player@example.com", kScheme}, LinkCase{"intent://scan/#Intent;scheme=zxing;end", kScheme},
        LinkCase{"ftp://files.example/", kScheme}, LinkCase{"httpx://example.com", kScheme},
        LinkCase{"https//example.com", kScheme}, LinkCase{"//example.com/path", kScheme}, LinkCase{"http://", kNoHost},
        LinkCase{"http:///path", kNoHost}, LinkCase{"http:example.com", kNoHost}, LinkCase{"http://.../", kNoHost},
        // Not trimmed: what was checked is exactly what the browser would get.
        LinkCase{"  http://example.com", "space"}, LinkCase{"http://example.com ", "space"},
        LinkCase{"http://example.com/a b", "space"}, LinkCase{"http://example.com/\nInjected", "control"},
        LinkCase{"http://exa\tmple.com", "control"}, LinkCase{std::string("http://example.com/\0x", 21), "control"},
        LinkCase{"http://example.com/\x7f", "control"}, LinkCase{"http://example.com/caf\xc3\xa9", "non-ASCII"},
        LinkCase{"http://example.com/<script>", "unescaped"},
        LinkCase{"http://example.com\\@evil.example", "unescaped"},
        LinkCase{"http://example.com/\"quoted\"", "unescaped"}, LinkCase{"http://example.com/%zz", "%-escape"},
        LinkCase{"http://example.com/%4", "%-escape"}, LinkCase{"http://user@/", kNoHost},
        LinkCase{"http://ex!ample.com/", "host"}, LinkCase{"http://[::1/", "IPv6"}, LinkCase{"http://[::1]x/", "IPv6"},
        LinkCase{"http://[zz::1]/", "IPv6"}, LinkCase{"http://example.com:0/", "port"},
        LinkCase{"http://example.com:65536/", "port"}, LinkCase{"http://example.com:/", "port"},
        LinkCase{"http://example.com:80a/", "port"},
        LinkCase{"https://example.com/" + std::string(kMaxLinkLength, 'a'), "longer"}));

TEST(LinkValidation, LongestAllowedLinkIsAccepted) {
  std::string url = "https://example.com/";
  url += std::string(kMaxLinkLength - url.size(), 'a');
  EXPECT_TRUE(isOpenableLink(url));
  EXPECT_FALSE(isOpenableLink(url + "a"));
}

TEST(LinkValidation, RefusalLeavesOneWarningThatCannotForgeLogLines) {
  engine::Log log;
  EXPECT_FALSE(acceptLinkOrWarn("javascript:x\n[error] forged \"line\"", log));
  ASSERT_EQ(log.kept().size(), 1u);
  const engine::LogLine& line = log.kept()[0];
  EXPECT_EQ(line.level, engine::LogLevel::Warning);
  EXPECT_EQ(line.text, R"(Refused to open link "javascript:x\x0a[error] forged \"line\"": it contains a control )"
                       "character");

  EXPECT_TRUE(acceptLinkOrWarn("https://example.com", log));
  EXPECT_EQ(log.kept().size(), 1u);
}

TEST(XdgLinkOpener, StartsXdgOpenWithTheLinkAsOneUntouchedArgument) {
  // Characters a shell would act on stay inside the single argument: there is no shell to act on them.
  const std::string url = "https://example.com/$(reboot);rm*&x='1'";
  ASSERT_TRUE(isOpenableLink(url));
  EXPECT_EQ(XdgLinkOpener::commandFor(url), (std::vector<std::string>{"xdg-open", url}));
}

TEST(XdgLinkOpener, RefusedLinkStartsNothingAndWarns) {
  engine::Log log;
  XdgLinkOpener opener(log);
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  EXPECT_EQ(opener.running(), 0u);
  ASSERT_EQ(log.kept().size(), 1u);
  EXPECT_EQ(log.kept()[0].level, engine::LogLevel::Warning);
  EXPECT_THAT(log.kept()[0].text, HasSubstr("file:///etc/passwd"));
}

}  // namespace
}  // namespace platform
