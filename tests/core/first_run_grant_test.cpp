// The first-run coin grant when the disk refuses it: the flag and the coins land together or not at all, and a
// grant that did not land is paid at the next start, once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>

#include "common/faulty_files.h"
#include "common/game_fixture.h"
#include "common/log_lines.h"
#include "core/GameConstants.h"
#include "core/StoreManager.h"
#include "engine/prefs/prefs_store.h"

using game::GameConstants;
using game::StoreManager;
using testing_support::FileCall;
using testing_support::FileKind;
using testing_support::InjectedFault;

namespace {

struct RefusalCase {
  const char* name;
  int code;     // what the disk answers the commit
  bool inRun;   // whether the grant is there for the rest of the run: a full disk moves the store to memory, where
                // the whole transaction lands; an I/O error loses it
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class FirstRunGrant : public testing_support::GameFixture, public testing::WithParamInterface<RefusalCase> {
 protected:
  // The session's store goes through the failing disk only if that is in place before the store opens.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testing_support::installFaultyFiles());
    GameFixture::SetUp();
  }
};

TEST_P(FirstRunGrant, ACommitTheDiskRefusesLandsNeitherTheFlagNorTheCoinsAndTheNextStartPaysOnce) {
  runFrames(1);  // the main scene is built; the wallet's first frame, which pays the grant, comes next
  {
    // The disk refuses whatever write to the log would record the flag: one commit holding both keys, or, were
    // they written apart, the commit of the flag alone (and the coins would then land without it).
    InjectedFault fault({FileCall::Write, FileKind::Log, GetParam().code, GameConstants::FirstTimeEntry});
    runFrames(1);
    EXPECT_GT(fault.hits(), 0) << "the grant was not paid in this frame";
  }
  const bool inRun = GetParam().inRun;
  EXPECT_EQ(session().prefs().hasKey(GameConstants::FirstTimeEntry), inRun);
  EXPECT_EQ(session().prefs().hasKey(StoreManager::TotalCoinsKey), inRun);
  EXPECT_EQ(session().prefs().getInt(StoreManager::TotalCoinsKey), inRun ? 100 : 0);
  EXPECT_EQ(StoreManager::storeManager->TotalCoinsEarned, inRun ? 100 : 0) << "the wallet's copy follows the store";
  EXPECT_EQ(session().prefs().persistent(), !inRun);
  EXPECT_EQ(testing_support::errorLines(world().log()).size(), 1u) << "a lost grant is not silent, and said once";

  restart();
  runToMainMenu();
  EXPECT_EQ(session().prefs().getInt(GameConstants::FirstTimeEntry), 1);
  EXPECT_EQ(session().prefs().getInt(StoreManager::TotalCoinsKey), 100);
  restart();
  runToMainMenu();
  EXPECT_EQ(session().prefs().getInt(StoreManager::TotalCoinsKey), 100) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(Refusals, FirstRunGrant,
                         testing::Values(RefusalCase{"IoError", SQLITE_IOERR_WRITE, false},
                                         RefusalCase{"DiskFull", SQLITE_FULL, true}),
                         [](const testing::TestParamInfo<RefusalCase>& tested) { return tested.param.name; });

}  // namespace
