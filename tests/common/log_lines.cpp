// Reads only what the log still keeps: a test that drains the log forgets the lines before the drain, on purpose.
#include "common/log_lines.h"

namespace testing_support {

std::vector<std::string> linesAt(const engine::Log& log, engine::LogLevel level) {
  std::vector<std::string> out;
  for (const engine::LogLine& line : log.kept()) {
    if (line.level == level) out.push_back(line.text);
  }
  return out;
}

}  // namespace testing_support
