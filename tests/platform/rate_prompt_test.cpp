// The rate prompt facility: its conditions, its answers and the store link.
#include "platform/rate_prompt.h"

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "engine/core/world.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"

namespace platform {
namespace {

// Takes a rate prompt through counting events, opening its dialog and receiving an answer, on a
// headless dialog stack and a headless application. Answers are given on the stack, and their
// effect is read from the prompt's event count and from the links the application recorded. The
// members stand in order of need: the application takes the world and the directory, and the
// prompt takes the dialogs and the application.
class RatePromptTest : public ::testing::Test {
 protected:
  RatePromptSettings settings() {
    RatePromptSettings s;
    s.eventsBeforePrompt = 2;
    s.storeLink = "https://apps.example.com/store/apps/details?id=com.tarnwick.checkpoint";
    return s;
  }
  // Adds exactly the two events the settings ask for, so a count of 0 reaches the threshold and
  // the prompt may open.
  bool ready() {
    prompt_.incrementEvent();
    prompt_.incrementEvent();
    return prompt_.showRatePrompt();
  }
  testing_support::TempDir dir_;
  engine::World world_;
  HeadlessApplication app_{world_, "com.tarnwick.checkpoint", "Checkpoint", dir_.path(), true};
  HeadlessDialogs dialogs_;
  DialogRatePrompt prompt_{dialogs_, app_, settings()};
};

TEST_F(RatePromptTest, ShowsOnlyOnceEnoughEventsHavePassedAndNotTwiceAtOnce) {
  EXPECT_FALSE(prompt_.showRatePrompt());
  prompt_.incrementEvent();
  EXPECT_FALSE(prompt_.showRatePrompt());
  prompt_.incrementEvent();
  EXPECT_TRUE(prompt_.showRatePrompt());
  EXPECT_FALSE(prompt_.showRatePrompt()) << "already open";
  ASSERT_EQ(dialogs_.open().size(), 1u);
  EXPECT_EQ(dialogs_.open()[0].buttons, (std::vector<std::string>{"Rate Now", "Later", "No, Thanks"}));
}

TEST_F(RatePromptTest, RateOpensTheStorePageAndNeverAsksAgain) {
  ASSERT_TRUE(ready());
  ASSERT_TRUE(dialogs_.pressTopmost("Rate Now"));
  EXPECT_EQ(app_.drainLinks(), std::vector<std::string>{settings().storeLink});
  EXPECT_TRUE(prompt_.answeredForGood());
  // Two more events are added here, so the refusal comes from the final answer and not from too
  // low a count.
  EXPECT_FALSE(ready());
}

struct LaterCase {
  const char* name;
  const char* button;  // "" : closed without a button
  bool asksAgain;
};

class RatePromptAnswer : public RatePromptTest, public ::testing::WithParamInterface<LaterCase> {};

TEST_P(RatePromptAnswer, LaterCountsAfreshNeverStops) {
  ASSERT_TRUE(ready());
  // The first character of an empty string is the terminating zero, so such a case takes the
  // dismissal branch.
  if (*GetParam().button)
    ASSERT_TRUE(dialogs_.pressTopmost(GetParam().button));
  else
    ASSERT_TRUE(dialogs_.dismissTopmost());
  EXPECT_TRUE(app_.drainLinks().empty());
  // Later and a dismissal put the count back to 0. After "No, Thanks" it stays at 2, which is
  // enough events, yet the next call still refuses.
  EXPECT_EQ(prompt_.events(), GetParam().asksAgain ? 0 : 2);
  EXPECT_FALSE(prompt_.showRatePrompt());
  // For the cases that ask again, 0 + 2 events reach the threshold once more.
  EXPECT_EQ(ready(), GetParam().asksAgain);
}

INSTANTIATE_TEST_SUITE_P(Table, RatePromptAnswer,
                         ::testing::Values(LaterCase{"Later", "Later", true}, LaterCase{"Dismissed", "", true},
                                           LaterCase{"NoThanks", "No, Thanks", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace platform
