// The first-run coin grant when the disk refuses it: the flag and the coins land together or not at all, and a
// grant that did not land is paid at the next start, once.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

class FirstRunGrant : public testing_support::GameFixture {
 protected:
  // The session's store goes through the failing disk only if that is in place before the store opens.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testing_support::installFaultyFiles());
    GameFixture::SetUp();
  }
};

TEST_F(FirstRunGrant, ACommitTheDiskRefusesLandsNeitherTheFlagNorTheCoinsAndTheNextStartPaysOnce) {
  runFrames(1);  // the main scene is built; the wallet's first frame, which pays the grant, comes next
  {
    // The disk refuses whatever write to the log would record the flag: one commit holding both keys, or, were
    // they written apart, the commit of the flag alone (and the coins would then land without it).
    InjectedFault fault({FileCall::Write, FileKind::Log, SQLITE_FULL, GameConstants::FirstTimeEntry});
    runFrames(1);
    EXPECT_GT(fault.hits(), 0) << "the grant was not paid in this frame";
  }
  EXPECT_FALSE(session().prefs().hasKey(GameConstants::FirstTimeEntry));
  EXPECT_FALSE(session().prefs().hasKey(StoreManager::TotalCoinsKey));
  EXPECT_EQ(StoreManager::storeManager->TotalCoinsEarned, 0) << "the wallet's copy follows the store";
  EXPECT_FALSE(testing_support::errorLines(world().log()).empty()) << "a lost grant is not silent";

  restart();
  runToMainMenu();
  EXPECT_EQ(session().prefs().getInt(GameConstants::FirstTimeEntry), 1);
  EXPECT_EQ(session().prefs().getInt(StoreManager::TotalCoinsKey), 100);
  restart();
  runToMainMenu();
  EXPECT_EQ(session().prefs().getInt(StoreManager::TotalCoinsKey), 100) << "paid once";
}

}  // namespace
