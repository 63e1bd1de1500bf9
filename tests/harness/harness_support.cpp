/*
 * Paces a harness run, gathers what it met and puts process facts into words. A run asks
 * BudgetClock::another() before a round and records faults with Report::find(); the stream
 * operator prints the result. Text from a child goes through printable() in tailOf(), so a finding
 * stays on one line. The coin figures come from the game's own tables, so the checks follow a
 * change made there.
 */
#include "harness/harness_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <ostream>

#include "content/economy.h"
#include "core/GameConstants.h"

namespace harness {

// Limits are tested only between rounds, so a round under way may overrun the time. A refused call
// is not counted, and with both limits 0 this is true forever.
bool BudgetClock::another() {
  if (budget_.rounds > 0 && rounds_ >= budget_.rounds) return false;
  if (budget_.seconds > 0 && elapsed() >= budget_.seconds) return false;
  ++rounds_;
  return true;
}

double BudgetClock::elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Report::find(std::string what) {
  // The total grows past the kept list: 203 faults keep 200 lines, and the printed report mentions
  // the other 3.
  ++findingsTotal;
  if (findings.size() < kKeptFindings) findings.push_back(std::move(what));
}

long Report::counted(const std::string& what) const {
  // Looks the name up without operator[], which would add a zero entry to the printed counts.
  const auto it = counts.find(what);
  return it == counts.end() ? 0 : it->second;
}

std::ostream& operator<<(std::ostream& out, const Report& r) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
  out << r.harness << ": " << r.rounds << " rounds in " << seconds << " s, " << r.findingsTotal
      << (r.findingsTotal == 1 ? " finding" : " findings") << '\n';
  for (const auto& [what, n] : r.counts) out << "  " << what << ": " << n << '\n';
  for (const std::string& note : r.notes) out << "  " << note << '\n';
  for (const std::string& finding : r.findings) out << "  FINDING: " << finding << '\n';
  if (r.findingsTotal > long(r.findings.size()))
    out << "  (" << r.findingsTotal - long(r.findings.size()) << " more findings not kept)\n";
  return out;
}

int payOf(int level, std::string_view result) {
  if (level < 1 || size_t(level) > content::kRewardPerLevel.size()) return 0;
  const int reward = content::kRewardPerLevel[size_t(level - 1)];
  if (result == "completed") return reward;
  if (result == "failed") return reward / 4;
  return 0;
}

int firstRunGrant() { return game::GameConstants::FirstTimeEntryCoins; }

std::string printable(std::string_view bytes, size_t max) {
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < max; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // The backslash is escaped as well, so a \xNN in the output always stands for one input byte.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out.push_back(char(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (bytes.size() > max) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

std::string tailOf(const std::filesystem::path& file, int lines) {
  std::ifstream in(file);
  std::deque<std::string> last;
  std::string line;
  // A file that cannot be opened yields no lines and ends in the fallback text below.
  while (std::getline(in, line)) {
    last.push_back(printable(line, 240));
    if (int(last.size()) > lines) last.pop_front();
  }
  std::string out;
  for (const std::string& l : last) out += (out.empty() ? "" : " | ") + l;
  return out.empty() ? "(nothing on standard error)" : out;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  return "wait status " + std::to_string(status);
}

}  // namespace harness
