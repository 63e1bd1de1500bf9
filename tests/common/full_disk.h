// A disk that is full for real, without a disk to fill: from fillEveryDisk() on, every write this process (or a
// program it runs) makes to a regular file fails with ENOSPC ("No space left on device"), as on a full disk, while
// files can still be created, opened, read, renamed and removed (a full disk usually has room left for a name), and
// pipes, sockets and terminals take writes as before. SQLite's own file layer then sees the error a phone with full
// storage gives it and reports SQLITE_FULL; the data directory's probe sees it too.
//
// A seccomp filter hands every write call to a small supervisor process, which answers ENOSPC when the descriptor
// is a regular file and lets the call through otherwise (no privileges needed; Linux 5.5 or later). It cannot be
// undone and is inherited by every program the process runs: call it in a forked child only.
#pragma once

#include <string>

namespace testing_support {

// Returns an empty string, or why the disk could not be made full here (the child should then report that the test
// is skipped).
std::string fillEveryDisk();

}  // namespace testing_support
