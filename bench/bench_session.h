// A fresh launch for benchmarks that time whole sessions: an empty data directory made while the timer is paused.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/session.h"

namespace bench {

inline app::SessionConfig freshSession(benchmark::State& state, const std::filesystem::path& dir) {
  state.PauseTiming();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  state.ResumeTiming();
  app::SessionConfig config;
  config.dataDir = dir;
  config.logToStderr = false;
  return config;
}

}  // namespace bench
