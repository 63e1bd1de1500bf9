// checkpoint --validate-levels [DIR]: the level validator as a command, for level designers and CI.
#pragma once

#include <ostream>
#include <string>

namespace app {

// Checks every level file of `dir` (empty: the shipped levels), writes each fault on one line and a summary line
// to `out`, and returns the exit code: 0 when every level passes, 1 on any fault.
int validateLevels(const std::string& dir, std::ostream& out);

}  // namespace app
