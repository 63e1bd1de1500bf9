// A disk that is full for real, without a disk to fill: from fillEveryDisk() on, the kernel answers every write this
// process makes to a file with ENOSPC ("No space left on device"), as a full disk does, while files can still be
// created, opened, read, renamed and removed (a full disk usually has room left for a name). SQLite's own file
// layer then sees the error a phone with full storage gives it and reports SQLITE_FULL; the data directory's probe
// sees it too. A seccomp filter does it (no privileges needed), so it cannot be undone and is inherited by every
// program the process runs: call it in a forked child only.
#pragma once

#include <initializer_list>
#include <string>

namespace testing_support {

// Makes every write to a descriptor other than 0, 1, 2 and those in `keep` (a child's report pipe) fail with
// ENOSPC. Returns an empty string, or why it could not (the child should then report that the test is skipped).
std::string fillEveryDisk(std::initializer_list<int> keep = {});

}  // namespace testing_support
