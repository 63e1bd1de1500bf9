// What the robustness harnesses share: the budget a run may spend (rounds, wall time or both), the report it hands
// back (what it exercised and every fault it found), and the few facts of the game they check against.
//
// Each harness is one function over a budget. The test suite calls it with a small, fixed number of rounds so that
// CI meets the same cases every time; checkpoint-harness (tools/harness.sh) calls it with minutes of wall time and
// a seed of its choosing. A harness never stops at its first finding: it reports every one, each on one line, so
// that a long run says everything it met.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// The sanitizer build runs several times slower: its tests take smaller budgets of the same cases.
#if CHECKPOINT_SANITIZE
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

struct Budget {
  int rounds = 0;      // at most this many rounds; 0: no limit by count
  double seconds = 0;  // no round starts once this much wall time has passed; 0: no limit by time
};

// Tracks a budget as rounds start.
class BudgetClock {
 public:
  explicit BudgetClock(Budget budget) : budget_(budget), start_(std::chrono::steady_clock::now()) {}
  // True, counting the round, while another round fits the budget.
  bool another();
  int rounds() const { return rounds_; }
  double elapsed() const;

 private:
  Budget budget_;
  std::chrono::steady_clock::time_point start_;
  int rounds_ = 0;
};

struct Report {
  std::string harness;  // "kill", "level-fuzz", "protocol-fuzz", "soak"
  int rounds = 0;
  double seconds = 0;
  std::map<std::string, long> counts;  // what the run exercised, by name
  std::vector<std::string> findings;   // the first kKeptFindings faults found, one line each
  long findingsTotal = 0;
  std::vector<std::string> notes;  // measurements and other lines worth printing that are not faults

  static constexpr size_t kKeptFindings = 200;
  void find(std::string what);
  void count(const std::string& what, long n = 1) { counts[what] += n; }
  long counted(const std::string& what) const;
  bool clean() const { return findingsTotal == 0; }
};
// The report as checkpoint-harness prints it: a header line, one line per count, the notes, then the findings.
std::ostream& operator<<(std::ostream& out, const Report& report);

// The coins one play of `level` (1 to 10) pays for its result, as the result screens pay it: the level's reward
// for a win ("completed"), a quarter of it (rounded down) for a loss ("failed"), nothing when the bot was stuck.
int payOf(int level, std::string_view result);
// The coins a first launch grants.
int firstRunGrant();

// Bytes fit for a finding line: printable ASCII as it is, everything else as \xNN, cut at `max` bytes.
std::string printable(std::string_view bytes, size_t max = 160);

// The resident memory of a process (VmRSS of /proc/PID/status) in kilobytes; -1 when it cannot be read.
long residentKb(pid_t pid);

// The last `lines` lines of a text file (a child's standard error), joined with " | ", for a finding.
std::string tailOf(const std::filesystem::path& file, int lines = 4);

// What a child's wait status says: "exit 0", "exit 1", "killed by signal 6 (Aborted)".
std::string describeStatus(int status);

}  // namespace harness
