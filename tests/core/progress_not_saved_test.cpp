// The player is told once, in the message popup, when progress is not being saved and why: the store held by another
// copy of the game at the start, or the disk found full during play. Nothing is said while the store saves, nor for
// a store kept in memory on purpose.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/automation.h"
#include "common/faulty_files.h"
#include "common/game_fixture.h"
#include "common/log_lines.h"
#include "core/GameManager.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "screens/DialougPopupHandler.h"

using nlohmann::json;
using testing::HasSubstr;

namespace {

struct NotSavedCase {
  const char* name;
  bool lockedByAnotherCopy;  // another copy of the game holds the store when this one starts
  bool inMemoryOnPurpose;
  bool diskFillsDuringPlay;  // the disk refuses the settings screen's write as full
  const char* says;          // in the popup's message; nullptr: no popup
};

void PrintTo(const NotSavedCase& c, std::ostream* out) { *out << c.name; }

class ProgressNotSaved : public testing_support::GameFixture, public testing::WithParamInterface<NotSavedCase> {
 protected:
  // The session's store goes through the failing disk only if that is in place before the store opens.
  ProgressNotSaved() { testing_support::installFaultyFiles(); }

  void configure(app::SessionConfig& config) override {
    config.inMemoryPrefs = GetParam().inMemoryOnPurpose;
    if (GetParam().lockedByAnotherCopy && !otherCopy_) {
      otherCopy_ = engine::PrefsStore::open(config.dataDir / "preferences.db", otherLog_);
    }
  }

  // The open popups as the automation interface lists them (its state request would also drain the log).
  json popups() {
    json out = json::array();
    for (game::DialougPopupHandler* p : world().findAllOfType<game::DialougPopupHandler>(true))
      if (!p->object().isDestroyed())
        out.push_back({{"heading", p->HeadingText->text()}, {"message", p->MessageText->text()}});
    return out;
  }
  app::Automation& automation() {
    if (!automation_) automation_ = std::make_unique<app::Automation>(session());
    return *automation_;
  }

  engine::Log otherLog_;
  std::unique_ptr<engine::PrefsStore> otherCopy_;
  std::unique_ptr<app::Automation> automation_;
};

TEST_P(ProgressNotSaved, IsToldOnceWithTheReasonOnceTheMainMenuIsUp) {
  runSeconds(2.5);
  EXPECT_EQ(popups(), json::array()) << "not under the loading screen, nor with the start-up scene";
  runToMainMenu();
  if (GetParam().diskFillsDuringPlay) {
    EXPECT_EQ(popups(), json::array());
    ASSERT_TRUE(automation().handle({{"op", "click"}, {"target", "SettingsBtn"}})["ok"]);
    runFrames(1);
    testing_support::InjectedFault full(
        {testing_support::FileCall::Write, testing_support::FileKind::Log, SQLITE_FULL});
    ASSERT_TRUE(automation().handle({{"op", "set"}, {"target", "MusicSlider"}, {"value", 0.5}})["ok"]);
    EXPECT_GT(full.hits(), 0);
    runFrames(2);  // the popup opens, then arms its button
  }
  const json shown = popups();
  if (GetParam().says == nullptr) {
    EXPECT_EQ(shown, json::array());
    EXPECT_EQ(session().prefs().fallback(), engine::PrefsStore::Fallback::None);
    return;
  }
  ASSERT_EQ(shown.size(), 1u) << shown.dump();
  EXPECT_EQ(shown[0]["heading"], game::GameManager::ProgressNotSavedHeading);
  EXPECT_THAT(shown[0]["message"].get<std::string>(), HasSubstr(GetParam().says));
  EXPECT_THAT(shown[0]["message"].get<std::string>(), HasSubstr("cannot be saved"));
  EXPECT_EQ(testing_support::errorLines(world().log()).size(), 1u) << "and one line in the log";

  // Answered, it does not come back: not as the menus change, not when the next write goes to memory too.
  ASSERT_TRUE(automation().handle({{"op", "click"}, {"target", "OkBtn"}})["ok"]);
  runSeconds(1.5);
  automation().handle({{"op", "click"}, {"target", "BackBtn"}});
  automation().handle({{"op", "click"}, {"target", "ShopBtn"}});
  session().prefs().setInt("TotalCoinsEarned", 5);
  runSeconds(2);
  EXPECT_EQ(popups(), json::array());
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ProgressNotSaved,
    testing::Values(NotSavedCase{"Saving", false, false, false, nullptr},
                    NotSavedCase{"InMemoryOnPurpose", false, true, false, nullptr},
                    NotSavedCase{"HeldByAnotherCopy", true, false, false, "Another copy of the game"},
                    NotSavedCase{"DiskFillsDuringPlay", false, false, true, "storage of this device is full"}),
    [](const testing::TestParamInfo<NotSavedCase>& tested) { return tested.param.name; });

}  // namespace
