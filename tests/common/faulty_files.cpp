// The failing disk (see faulty_files.h): every file SQLite opens through this layer is our small wrapper followed by
// the unix layer's own file, and each call either fails as armed or is handed on unchanged.
#include "common/faulty_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdint>
#include <string_view>

namespace testing_support {
namespace {

// The fault in force together with its count, so each new injection starts again from zero hits.
struct Armed {
  FileFault fault;
  int hits = 0;
};
// Null while no InjectedFault lives, and then failure() lets every call through.
Armed* armed = nullptr;

// A kill armed by killAfterCommits / killAfterWrites: counts down, and SIGKILLs at zero.
struct Kill {
  FileKind kind;
  bool commits;  // count commit frames of a log rather than writes
  int left;
  bool commitFramePending = false;  // a commit frame's header is written; its page comes next
};
Kill* armedKill = nullptr;

uint32_t bigEndian32(const void* bytes) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// After a write has gone through: whether it is the one the armed kill waits for. A log frame is written as its
// 24-byte header (page number, then the store's size in pages when it commits) and then its page.
void afterWrite(FileKind kind, const void* bytes, int size) {
  if (armedKill == nullptr || (armedKill->kind != FileKind::Any && armedKill->kind != kind)) return;
  if (armedKill->commits) {
    if (armedKill->commitFramePending) {
      armedKill->commitFramePending = false;
      if (--armedKill->left == 0) ::raise(SIGKILL);
    } else if (size == 24 && bigEndian32(static_cast<const unsigned char*>(bytes) + 4) != 0) {
      armedKill->commitFramePending = true;
    }
    return;
  }
  if (--armedKill->left == 0) ::raise(SIGKILL);
}

// The layer the calls are handed on to. Being set also marks the installation as begun, so a later
// call returns early.
sqlite3_vfs* realVfs = nullptr;
// Static because SQLite keeps the pointer it is given at registration instead of a copy.
sqlite3_vfs faultyVfs;

// SQLite knows this only as a sqlite3_file pointer, so `base` must stay the first member: the cast
// in faulty() relies on both having the same address.
struct FaultyFile {
  sqlite3_file base;
  FileKind kind;
  // The unix layer's file lives right behind ours (szOsFile counts both).
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultyFile* faulty(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file); }
sqlite3_file* real(sqlite3_file* file) { return faulty(file)->real(); }

// SQLite tells what a file is for only in the flags of the open call, so the kind is worked out
// there once and kept in the file.
FileKind kindOf(int openFlags) {
  if (openFlags & SQLITE_OPEN_MAIN_DB) return FileKind::Database;
  if (openFlags & SQLITE_OPEN_WAL) return FileKind::Log;
  if (openFlags & SQLITE_OPEN_MAIN_JOURNAL) return FileKind::Journal;
  return FileKind::Any;  // temporary files: only a fault on any file hits them
}

// The code to return when the armed fault hits this call, else SQLITE_OK.
int failure(FileCall call, FileKind kind, const void* bytes = nullptr, int size = 0) {
  // The tests run from call to kind to bytes, and the first that does not match lets the call
  // through. A fault on Sync of the Log, for example, passes a Sync of the Database at the second
  // test.
  if (armed == nullptr || armed->fault.call != call) return SQLITE_OK;
  if (armed->fault.kind != FileKind::Any && armed->fault.kind != kind) return SQLITE_OK;
  if (!armed->fault.needle.empty()) {
    // Calls other than writes bring no bytes, so with a needle set they search an empty text and
    // are never failed.
    const std::string_view written(static_cast<const char*>(bytes), bytes != nullptr ? size_t(size) : 0);
    if (written.find(armed->fault.needle) == std::string_view::npos) return SQLITE_OK;
  }
  // Counted only after every condition matched, so hits() is the number of calls really failed.
  ++armed->hits;
  return armed->fault.code;
}

// Closing cannot be made to fail, so the real file is released even while a fault is armed.
int xClose(sqlite3_file* file) { return real(file)->pMethods->xClose(real(file)); }

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  if (const int rc = failure(FileCall::Read, faulty(file)->kind)) return rc;
  return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  if (const int rc = failure(FileCall::Write, faulty(file)->kind, buffer, amount)) return rc;
  const int rc = real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
  if (rc == SQLITE_OK) afterWrite(faulty(file)->kind, buffer, amount);
  return rc;
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
  if (const int rc = failure(FileCall::Truncate, faulty(file)->kind)) return rc;
  return real(file)->pMethods->xTruncate(real(file), size);
}

int xSync(sqlite3_file* file, int flags) {
  if (const int rc = failure(FileCall::Sync, faulty(file)->kind)) return rc;
  return real(file)->pMethods->xSync(real(file), flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
  if (const int rc = failure(FileCall::FileSize, faulty(file)->kind)) return rc;
  return real(file)->pMethods->xFileSize(real(file), size);
}

int xLock(sqlite3_file* file, int level) {
  if (const int rc = failure(FileCall::Lock, faulty(file)->kind)) return rc;
  return real(file)->pMethods->xLock(real(file), level);
}

int xUnlock(sqlite3_file* file, int level) { return real(file)->pMethods->xUnlock(real(file), level); }

int xCheckReservedLock(sqlite3_file* file, int* out) {
  return real(file)->pMethods->xCheckReservedLock(real(file), out);
}

int xFileControl(sqlite3_file* file, int op, void* arg) {
  return real(file)->pMethods->xFileControl(real(file), op, arg);
}

int xSectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }

int xDeviceCharacteristics(sqlite3_file* file) { return real(file)->pMethods->xDeviceCharacteristics(real(file)); }

int xShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
  if (const int rc = failure(FileCall::ShmMap, faulty(file)->kind)) return rc;
  return real(file)->pMethods->xShmMap(real(file), page, pageSize, extend, out);
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}

void xShmBarrier(sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); }

int xShmUnmap(sqlite3_file* file, int deleteFlag) { return real(file)->pMethods->xShmUnmap(real(file), deleteFlag); }

int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return real(file)->pMethods->xFetch(real(file), offset, amount, out);
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

// The order is fixed by SQLite's struct. Version 3 tells SQLite that the shared-memory calls and
// the xFetch pair are present too.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  FaultyFile* f = faulty(file);
  // Cleared first, so that an injected open failure leaves SQLite with no methods and therefore
  // nothing to close.
  f->base.pMethods = nullptr;
  f->kind = kindOf(flags);
  if (const int rc = failure(FileCall::Open, f->kind)) return rc;
  f->real()->pMethods = nullptr;
  // The real layer gets its own VFS pointer and its own part of the file, never ours: it would
  // take the wrapper for its own data.
  const int rc = realVfs->xOpen(realVfs, name, f->real(), flags, outFlags);
  // SQLite closes a file whose methods are set even when opening it failed; ours hand the close on.
  if (f->real()->pMethods != nullptr) f->base.pMethods = &kMethods;
  return rc;
}

}  // namespace

void installFaultyFiles() {
  if (realVfs != nullptr) return;
  // Null asks for the default layer. This has to happen before ours is registered as the default,
  // or the lookup would find our own layer.
  realVfs = sqlite3_vfs_find(nullptr);
  ASSERT_NE(realVfs, nullptr);
  // The copy below takes the whole struct, including the fields that came with version 3.
  ASSERT_GE(realVfs->iVersion, 3);
  faultyVfs = *realVfs;  // the calls that are not about one file (paths, access, time) stay the unix layer's
  // SQLite allocates this many bytes for each file it opens: the wrapper first, the real file
  // right after it, where real() looks.
  faultyVfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + realVfs->szOsFile;
  faultyVfs.zName = "checkpoint-faulty-files";
  // The copied link belongs to the original's place in SQLite's list; registering sets a new one.
  faultyVfs.pNext = nullptr;
  faultyVfs.xOpen = xOpen;
  // The 1 makes it the default, so connections that name no layer go through it.
  ASSERT_EQ(sqlite3_vfs_register(&faultyVfs, 1), SQLITE_OK);
}

InjectedFault::InjectedFault(FileFault fault) {
  installFaultyFiles();
  // A constructor cannot use the ASSERT forms, which return from the function, so this one only
  // reports.
  EXPECT_EQ(armed, nullptr) << "one injected fault at a time";
  armed = new Armed{std::move(fault)};
}

InjectedFault::~InjectedFault() {
  delete armed;
  armed = nullptr;
}

// Valid because the constructor arms the fault and only the destructor clears it.
int InjectedFault::hits() const { return armed->hits; }

void killAfterCommits(int commits) {
  installFaultyFiles();
  delete armedKill;
  armedKill = new Kill{FileKind::Log, true, commits};
}

void killAfterWrites(FileKind kind, int writes) {
  installFaultyFiles();
  delete armedKill;
  armedKill = new Kill{kind, false, writes};
}

}  // namespace testing_support
