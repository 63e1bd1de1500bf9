// What the stored preferences cost: a read (the wallet reads its balance on every query), a committed write, a
// two-write transaction, a write made power-safe by flush, and the baseline they are judged against: rewriting
// the same preferences as a small file the way phone preference stores commit (write a temp file, fsync it, rename
// it over the old one, fsync the directory). A committed write is meant to cost at most a tenth of that rewrite.
//
// Every figure is wall-clock time (UseRealTime): the cost of an fsync is time spent waiting, not CPU time. All
// files live in a fresh directory under the system temp directory, on the same file system as the build tree here.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "bench-prefs-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The keys a settings screen or the wallet would write, so that each write changes a real row.
constexpr const char* kKeys[] = {"coins", "levelReached", "musicOn", "soundOn"};

struct BenchStore {
  ScratchDir dir;
  engine::Log log;
  std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::open(dir.path() / "preferences.db", log);
};

bool usable(benchmark::State& state, const BenchStore& bench) {
  if (bench.store->persistent() && bench.log.kept().empty()) return true;
  state.SkipWithError("the preferences store did not open on disk");
  return false;
}

void BM_PrefsRead(benchmark::State& state) {
  BenchStore bench;
  if (!usable(state, bench)) return;
  for (int i = 0; i < 4; ++i) bench.store->setInt(kKeys[i], i);
  int64_t sum = 0;
  for (auto _ : state) sum += bench.store->getInt("coins");
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PrefsRead)->UseRealTime();

// One committed, unflushed write: survives the process being killed.
void BM_PrefsWrite(benchmark::State& state) {
  BenchStore bench;
  if (!usable(state, bench)) return;
  int32_t i = 0;
  for (auto _ : state) {
    bench.store->setInt(kKeys[i & 3], i);
    ++i;
  }
  if (!bench.log.kept().empty()) state.SkipWithError(std::string(bench.log.kept().front().text).c_str());
}
BENCHMARK(BM_PrefsWrite)->UseRealTime();

// The first-run coin grant: a flag and a balance landing together.
void BM_PrefsTransaction(benchmark::State& state) {
  BenchStore bench;
  if (!usable(state, bench)) return;
  int32_t i = 0;
  for (auto _ : state) {
    auto transaction = bench.store->transaction();
    bench.store->setInt("firstRunGranted", i & 1);
    bench.store->setInt("coins", i);
    if (!transaction.commit()) {
      state.SkipWithError("commit failed");
      break;
    }
    ++i;
  }
}
BENCHMARK(BM_PrefsTransaction)->UseRealTime();

// A write made power-safe: committed, then the log synced, copied into the database file and truncated.
void BM_PrefsFlush(benchmark::State& state) {
  BenchStore bench;
  if (!usable(state, bench)) return;
  int32_t i = 0;
  for (auto _ : state) {
    bench.store->setInt(kKeys[i & 3], i);
    if (!bench.store->flush()) {
      state.SkipWithError("flush failed");
      break;
    }
    ++i;
  }
}
BENCHMARK(BM_PrefsFlush)->UseRealTime();

// Eight preferences rewritten as one small file on every change, as phone preference stores commit.
void BM_AtomicFileRewrite(benchmark::State& state) {
  ScratchDir dir;
  const fs::path file = dir.path() / "preferences.txt";
  const fs::path temp = dir.path() / "preferences.txt.tmp";
  const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    state.SkipWithError("could not open the scratch directory");
    return;
  }
  int32_t values[8] = {250, 3, 1, 1, 0, 7, 42, 1000};
  const char* names[8] = {"coins",           "levelReached", "musicOn",      "soundOn",
                          "firstRunGranted", "adsWatched",   "qualityLevel", "sessionCount"};
  int32_t i = 0;
  for (auto _ : state) {
    values[i & 7] = i;
    std::string text;
    for (int k = 0; k < 8; ++k) text += std::string(names[k]) + "=int:" + std::to_string(values[k]) + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      state.SkipWithError("could not create the temp file");
      break;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0 && ::fsync(dirFd) == 0;
    if (!ok) {
      state.SkipWithError("the rewrite failed");
      break;
    }
    ++i;
  }
  ::close(dirFd);
}
BENCHMARK(BM_AtomicFileRewrite)->UseRealTime();

}  // namespace
