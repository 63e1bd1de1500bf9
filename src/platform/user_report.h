// The user-report service: a player's "something is wrong" report, written as a file the support team can be
// sent, holding what the game was doing (its recent log lines) and nothing that is the player's own: no stored
// preferences, and the home directory in any path replaced by "~".
//
// Reports are files in "<data dir>/user-reports/", one JSON object each:
//   {"product":"Checkpoint","identifier":"com.tarnwick.checkpoint","time":12.5,"summary":"...",
//    "log":[{"level":"error","text":"Next One"},...]}
// The client keeps the log from the moment it is configured (BugReportSetup does that on its first frame).
// A report also carries the session's recording when the game gives one (setReplaySource), so that it can be
// replayed to the moment it was made (`checkpoint --headless --replay REPORT.json`):
//   "replay":{"format":1,"frames":5400,"complete":true,"data":"<the recording, base64>"}
// The recording holds the inputs and the stored preferences the game reads, nothing else of the player's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace platform {

class Application;

// The session's recording as a report carries it: the bytes, the frame a replay of them reaches, and whether
// that is the frame the report was made in (false when the recording stopped earlier, at its size limit).
struct SessionReplay {
  int format = 0;  // 0: no recording
  std::string data;
  std::uint64_t frames = 0;
  bool complete = true;
};

// Standard base64 (RFC 4648, with padding); decoding refuses anything else.
std::string encodeBase64(std::string_view bytes);
std::optional<std::string> decodeBase64(std::string_view text);

struct UserReportSettings {
  std::size_t recentLogLines = 200;     // the newest lines a report carries
  std::string folder = "user-reports";  // inside the data directory
};

class UserReports {
 public:
  virtual ~UserReports();
  static UserReportSettings defaults() { return {}; }

  // Whether a client has been configured (the game configures one once).
  virtual bool hasClient() const = 0;
  // Configures the client; a second call replaces its settings and keeps the log gathered so far.
  virtual void configure(const UserReportSettings& settings) = 0;
  // Writes one report and returns its file; empty, with a warning, without a client or when the file cannot be
  // written (the game goes on either way).
  virtual std::filesystem::path send(std::string_view summary) = 0;
};

class FileUserReports : public UserReports {
 public:
  // Reports go into `dataDir` (made sure of by the runner); the log, the clock, the product name and the
  // identifier come from `world` and `application`, which must outlive it.
  FileUserReports(engine::World& world, std::filesystem::path dataDir, const Application& application);
  ~FileUserReports() override;

  bool hasClient() const override { return configured_; }
  const UserReportSettings& settings() const { return settings_; }
  // Where a report's recording comes from (the session's recorder); none: reports carry no recording.
  void setReplaySource(std::function<SessionReplay()> source) { replaySource_ = std::move(source); }
  void configure(const UserReportSettings& settings) override;
  std::filesystem::path send(std::string_view summary) override;

 private:
  struct Recent;
  engine::World* world_;
  std::filesystem::path dataDir_;
  const Application* application_;
  UserReportSettings settings_;
  // Shared with the log sink that fills it, which may outlive this service (the log goes with the world).
  std::shared_ptr<Recent> recent_;
  std::function<SessionReplay()> replaySource_;
  bool configured_ = false;
  int sent_ = 0;
};

}  // namespace platform
