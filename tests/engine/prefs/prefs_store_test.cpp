// The stored preferences as the game uses them: exact round trips, defaults, the one-value-one-type rule, key
// order, persistence across reopening, transactions, and the misuse that must abort with a message.
#include "engine/prefs/prefs_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

using testing_support::errorLines;

// A store on a file in a fresh directory per test; reopen() closes it and opens the same file again.
class PrefsStoreTest : public testing::Test {
 protected:
  void reopen() {
    store_.reset();
    store_ = PrefsStore::open(file_, log_);
  }

  // In this order: the store closes its files, and stops writing to the log, before either goes.
  testing_support::TempDir dir_;
  const fs::path file_ = dir_.path() / "preferences.db";
  Log log_;
  std::unique_ptr<PrefsStore> store_ = PrefsStore::open(file_, log_);
};

struct IntCase {
  const char* key;
  int32_t value;
};

struct FloatCase {
  const char* key;
  float value;
};

TEST_F(PrefsStoreTest, EveryValueRoundTripsExactlyBeforeAndAfterReopening) {
  const IntCase ints[] = {
      {"zero", 0},
      {"one", 1},
      {"minusOne", -1},
      {"coins", 250},
      {"min", std::numeric_limits<int32_t>::min()},
      {"minPlusOne", std::numeric_limits<int32_t>::min() + 1},
      {"max", std::numeric_limits<int32_t>::max()},
  };
  const FloatCase floats[] = {
      {"fzero", 0.0f},
      {"fnegzero", -0.0f},
      {"half", 0.5f},
      {"tenth", 0.1f},
      {"third", 1.0f / 3.0f},
      // Integral values: a REAL column affinity would store these as integers and hand them back as ints.
      {"minusTwo", -2.0f},
      {"twoPow24", 16777216.0f},
      {"smallestNormal", std::numeric_limits<float>::min()},
      {"smallestSubnormal", std::numeric_limits<float>::denorm_min()},
      {"negSubnormal", -std::numeric_limits<float>::denorm_min()},
      {"largest", std::numeric_limits<float>::max()},
      {"lowest", std::numeric_limits<float>::lowest()},
      {"inf", std::numeric_limits<float>::infinity()},
      {"negInf", -std::numeric_limits<float>::infinity()},
  };
  for (const IntCase& c : ints) store_->setInt(c.key, c.value);
  for (const FloatCase& c : floats) store_->setFloat(c.key, c.value);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
    for (const IntCase& c : ints) EXPECT_EQ(store_->getInt(c.key, 12345), c.value) << c.key;
    // Compared as bits, so that -0.0 against 0.0 and the last bit of 0.1 count.
    for (const FloatCase& c : floats) {
      EXPECT_EQ(std::bit_cast<uint32_t>(store_->getFloat(c.key, 12345.0f)), std::bit_cast<uint32_t>(c.value)) << c.key;
    }
    reopen();
  }
  EXPECT_TRUE(store_->persistent());
  EXPECT_EQ(store_->path(), file_);
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

TEST_F(PrefsStoreTest, AbsentKeysReadAsTheCallersDefault) {
  EXPECT_EQ(store_->getInt("missing"), 0);
  EXPECT_EQ(store_->getInt("missing", -7), -7);
  EXPECT_EQ(store_->getFloat("missing"), 0.0f);
  EXPECT_EQ(store_->getFloat("missing", 2.5f), 2.5f);
  EXPECT_FALSE(store_->hasKey("missing"));

  // The empty key is an ordinary key (an empty string_view carries a null pointer, which must not bind as NULL).
  EXPECT_FALSE(store_->hasKey(std::string_view{}));
  store_->setInt(std::string_view{}, 3);
  EXPECT_EQ(store_->getInt("", -1), 3);
  EXPECT_TRUE(store_->hasKey(std::string_view{}));
  EXPECT_FALSE(store_->hasKey("missing"));
}

TEST_F(PrefsStoreTest, KeysAreCaseSensitive) {
  store_->setInt("Key", 1);
  store_->setInt("key", 2);
  store_->setFloat("KEY", 3.5f);
  EXPECT_EQ(store_->getInt("Key"), 1);
  EXPECT_EQ(store_->getInt("key"), 2);
  EXPECT_EQ(store_->getFloat("KEY"), 3.5f);
  EXPECT_EQ(store_->getInt("kEy", -1), -1);
  EXPECT_EQ(store_->entries().size(), 3u);
}

TEST_F(PrefsStoreTest, AKeyHoldsOneValueOfOneType) {
  store_->setInt("volume", 3);
  EXPECT_EQ(store_->getFloat("volume", -1.0f), -1.0f) << "an int read as a float gives the default";

  store_->setFloat("volume", 0.75f);
  EXPECT_EQ(store_->getFloat("volume", -1.0f), 0.75f);
  EXPECT_EQ(store_->getInt("volume", -1), -1) << "the float replaced the int";
  reopen();
  EXPECT_EQ(store_->entries(), (std::vector<PrefEntry>{{"volume", 0.75f}}));

  store_->setInt("volume", 4);
  EXPECT_EQ(store_->getFloat("volume", -1.0f), -1.0f);
  EXPECT_EQ(store_->entries(), (std::vector<PrefEntry>{{"volume", int32_t{4}}}));
}

TEST_F(PrefsStoreTest, EntriesListEveryKeySortedByItsBytes) {
  store_->setInt("b", 1);
  store_->setFloat("a_2", 0.5f);
  store_->setInt("Z", 2);
  store_->setInt("\xc3\xa9t\xc3\xa9", 3);  // "été": UTF-8 bytes sort after ASCII
  store_->setFloat("a", -1.0f);
  store_->setInt("B", 4);
  const std::vector<PrefEntry> expected = {
      {"B", int32_t{4}}, {"Z", int32_t{2}}, {"a", -1.0f},
      {"a_2", 0.5f},     {"b", int32_t{1}}, {"\xc3\xa9t\xc3\xa9", int32_t{3}},
  };
  EXPECT_EQ(store_->entries(), expected);
  reopen();
  EXPECT_EQ(store_->entries(), expected);
}

TEST_F(PrefsStoreTest, NanIsRefusedAndTheKeyKeepsItsValue) {
  store_->setFloat("sensitivity", 0.5f);
  store_->setFloat("sensitivity", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(store_->getFloat("sensitivity"), 0.5f);
  const auto errors = errorLines(log_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("\"sensitivity\""));
}

TEST_F(PrefsStoreTest, CommittedTransactionLandsEveryWrite) {
  store_->setInt("coins", 10);
  {
    auto transaction = store_->transaction();
    store_->setInt("firstRunGranted", 1);
    store_->setInt("coins", 260);
    // Reads inside see the pending writes.
    EXPECT_EQ(store_->getInt("coins"), 260);
    EXPECT_TRUE(store_->hasKey("firstRunGranted"));
    // Handing the transaction on must keep it open: only the one moved to commits, the moved-from does nothing.
    auto movedTo = std::move(transaction);
    EXPECT_TRUE(movedTo.commit());
  }
  store_->setInt("afterCommit", 5);  // written on its own, outside any transaction
  reopen();
  EXPECT_EQ(store_->getInt("firstRunGranted"), 1);
  EXPECT_EQ(store_->getInt("coins"), 260);
  EXPECT_EQ(store_->getInt("afterCommit"), 5);
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

TEST_F(PrefsStoreTest, UncommittedTransactionLeavesNothing) {
  store_->setInt("coins", 10);
  store_->setFloat("volume", 0.5f);
  {
    auto transaction = store_->transaction();
    store_->setInt("firstRunGranted", 1);
    store_->setInt("coins", 260);
    store_->setInt("volume", 7);  // replaces the float within the transaction
    EXPECT_EQ(store_->getInt("coins"), 260);
    EXPECT_EQ(store_->getInt("volume"), 7);
  }
  const std::vector<PrefEntry> before = {{"coins", int32_t{10}}, {"volume", 0.5f}};
  EXPECT_EQ(store_->entries(), before);
  reopen();
  EXPECT_EQ(store_->entries(), before);
  EXPECT_THAT(errorLines(log_), testing::IsEmpty());
}

TEST_F(PrefsStoreTest, TransactionWithAFailedWriteLandsNone) {
  {
    auto transaction = store_->transaction();
    store_->setInt("coins", 250);
    store_->setFloat("rate", std::numeric_limits<float>::quiet_NaN());
    store_->setInt("firstRunGranted", 1);
    EXPECT_FALSE(transaction.commit());
  }
  EXPECT_FALSE(store_->hasKey("coins"));
  EXPECT_FALSE(store_->hasKey("firstRunGranted"));
  EXPECT_EQ(errorLines(log_).size(), 2u) << "the refused write and the rolled-back transaction";
  // The store is back to committing each write on its own.
  store_->setInt("coins", 5);
  reopen();
  EXPECT_EQ(store_->entries(), (std::vector<PrefEntry>{{"coins", int32_t{5}}}));
}

TEST(PrefsStoreInMemoryTest, WorksButSavesNothing) {
  Log log;
  auto store = PrefsStore::openInMemory(log);
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->path(), fs::path(":memory:"));
  store->setInt("coins", 3);
  {
    auto transaction = store->transaction();
    store->setFloat("volume", 0.25f);
    EXPECT_TRUE(transaction.commit());
  }
  EXPECT_EQ(store->entries(), (std::vector<PrefEntry>{{"coins", int32_t{3}}, {"volume", 0.25f}}));
  EXPECT_FALSE(store->flush()) << "nothing is made power-safe";
  EXPECT_THAT(errorLines(log), testing::IsEmpty());
}

// In memory, because a death test's child dies before any fixture could clean up a directory.
class PrefsStoreDeathTest : public testing::Test {
 protected:
  Log log_;
  std::unique_ptr<PrefsStore> store_ = PrefsStore::openInMemory(log_);
};

TEST_F(PrefsStoreDeathTest, TransactionMisuseAbortsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto outer = store_->transaction();
        auto inner = store_->transaction();
      },
      "transactions do not nest");
  EXPECT_DEATH(
      {
        auto transaction = store_->transaction();
        transaction.commit();
        transaction.commit();
      },
      "commit\\(\\) called twice");
  EXPECT_DEATH(
      {
        auto transaction = store_->transaction();
        store_->flush();
      },
      "flush\\(\\) while a transaction is open");
  EXPECT_DEATH(
      {
        auto transaction = store_->transaction();
        store_.reset();
      },
      "destroyed while one of its transactions is open");
}

}  // namespace
}  // namespace engine
