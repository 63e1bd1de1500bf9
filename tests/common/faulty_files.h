// A disk that fails on cue, under the real SQLite: a pass-through layer over SQLite's own unix file layer (a VFS),
// installed as SQLite's default, that makes chosen file calls fail with a chosen code while an InjectedFault lives,
// or ends the process right after a chosen write. It is how tests meet a full disk, an I/O error, a refused commit
// or a crash at an exact moment, everywhere SQLite would, without a real disk to fill (see full_disk.h and the
// tmpfs test for the real thing).
//
// Only connections opened after install() go through it, so a fixture that opens its store in SetUp installs it in
// its constructor. Once installed it stays for the rest of the process, doing nothing while no fault is armed.
#pragma once

#include <string>
#include <utility>

namespace testing_support {

// The file calls a fault can hit. ShmMap is the mapping of the shared-memory index (-shm) of a log.
enum class FileCall { Open, Read, Write, Truncate, Sync, FileSize, Lock, ShmMap };
// Which file it must be: the database, its write-ahead log, its rollback journal, or any.
enum class FileKind { Any, Database, Log, Journal };

struct FileFault {
  FileFault(FileCall call, FileKind kind, int code, std::string needle = {})
      : call(call), kind(kind), code(code), needle(std::move(needle)) {}

  FileCall call;
  FileKind kind;
  int code;  // what the call returns instead of doing its work: SQLITE_FULL, SQLITE_IOERR_READ, ...
  // Writes only: fail just the writes whose bytes contain this (a page holding a key), and let the others through.
  std::string needle;
};

void installFaultyFiles();

// Arms `fault` for its lifetime (one at a time); installs the layer if need be.
class InjectedFault {
 public:
  explicit InjectedFault(FileFault fault);
  ~InjectedFault();
  InjectedFault(const InjectedFault&) = delete;
  InjectedFault& operator=(const InjectedFault&) = delete;

  // How many calls it has failed so far.
  int hits() const;
};

// Ends this process with SIGKILL right after the `commits`-th transaction from now has been written to a log (the
// write of its commit frame's page has returned): a crash at an exact point between two commits, for a forked
// child. Installs the layer if need be; the connection must have been opened after that. Never disarmed.
void killAfterCommits(int commits);
// As above, right after the `writes`-th write from now to a file of `kind` has returned.
void killAfterWrites(FileKind kind, int writes);

}  // namespace testing_support
