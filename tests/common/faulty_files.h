// A disk that fails on cue, under the real SQLite: a pass-through layer over SQLite's own unix file layer (a VFS),
// installed as SQLite's default, that makes chosen file calls fail with a chosen code while an InjectedFault lives.
// It is how tests meet a full disk, an I/O error or a refused commit at an exact moment, everywhere SQLite would,
// without a real disk to fill (see the tmpfs test for the real thing).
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

}  // namespace testing_support
