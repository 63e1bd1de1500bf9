// What every preferences backend shares: the transaction object, the rule that transactions do not nest, and
// what going on in memory means.
#include "engine/prefs/prefs_store.h"

#include "engine/core/assert.h"

namespace engine {

PrefsStore::~PrefsStore() {
  ENGINE_ASSERT(!inTransaction_,
                "PrefsStore destroyed while one of its transactions is open: commit or destroy the Transaction first");
}

void PrefsStore::runOnMemoryForFullDisk(const std::string& reason) {
  ENGINE_ASSERT(!inTransaction_,
                "PrefsStore::runOnMemoryForFullDisk() while a transaction is open: call it when the store opens");
  if (persistent_) moveToMemory(reason);
}

void PrefsStore::standInFor(Fallback why) {
  ENGINE_ASSERT(!persistent_, "PrefsStore::standInFor() on a store that saves: only an in-memory stand-in may say so");
  fallback_ = why;
}

void PrefsStore::nowOnMemory(Fallback why) {
  path_ = ":memory:";
  persistent_ = false;
  fallback_ = why;
}

PrefsStore::Transaction PrefsStore::transaction() {
  ENGINE_ASSERT(!inTransaction_,
                "PrefsStore::transaction() while another transaction is open: transactions do not nest; commit or "
                "destroy the open one first");
  inTransaction_ = true;
  beginTransaction();
  return Transaction(this);
}

bool PrefsStore::finishTransaction(bool commit) {
  // The backend ends it as a transaction still open: one whose commit the disk refuses goes on in memory, with its
  // writes, and commits there.
  const bool landed = endTransaction(commit);
  inTransaction_ = false;
  return landed;
}

PrefsStore::Transaction::Transaction(Transaction&& other) noexcept : store_(other.store_), done_(other.done_) {
  other.store_ = nullptr;
}

PrefsStore::Transaction::~Transaction() {
  if (store_ != nullptr && !done_) store_->finishTransaction(false);
}

bool PrefsStore::Transaction::commit() {
  ENGINE_ASSERT(store_ != nullptr,
                "commit() on a PrefsStore::Transaction that was moved from: commit the one it was moved to");
  ENGINE_ASSERT(!done_,
                "commit() called twice on one PrefsStore::Transaction: open a new transaction for further writes");
  done_ = true;
  return store_->finishTransaction(true);
}

}  // namespace engine
