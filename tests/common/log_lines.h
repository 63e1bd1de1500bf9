// The texts of the log lines kept at one level, in order: what tests compare when they check what the engine said
// (and that it said nothing) without caring about the lines logged at other levels around it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace testing_support {

std::vector<std::string> linesAt(const engine::Log& log, engine::LogLevel level);

inline std::vector<std::string> errorLines(const engine::Log& log) { return linesAt(log, engine::LogLevel::Error); }
inline std::vector<std::string> warningLines(const engine::Log& log) { return linesAt(log, engine::LogLevel::Warning); }

}  // namespace testing_support
