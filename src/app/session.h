// One running game with its platform services: the World, the stored preferences, application information,
// dialogs, analytics, the recording audio output, the simulated ad networks, the rate prompt and the user-report
// service, wired as the game expects, plus the desktop's sound device and movie player when the runner has them.
// The headless and desktop runners, the automation interface, scenario tests and benchmarks all start the game
// through here, so they run the same code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "platform/ads/ad_simulation.h"

namespace engine {
class AudioOutput;
class PrefsStore;
class RecordingAudioOutput;
class TeeAudioOutput;
}  // namespace engine

namespace platform {
class HeadlessApplication;
class HeadlessDialogs;
class AnalyticsSink;
class MoviePlayer;
class SimulatedAdmob;
class SimulatedVidrix;
class DialogRatePrompt;
class FileUserReports;
}  // namespace platform

namespace app {

class SessionRecorder;

// How a replay starts the stored preferences: in memory, holding what the recorded session's store held, and
// saying it fell back as that one did (the game tells the player so).
struct ReplayStart {
  std::vector<engine::PrefEntry> prefs;
  engine::PrefsStore::Fallback fallback = engine::PrefsStore::Fallback::None;
};

struct SessionConfig {
  std::filesystem::path dataDir;  // must exist and be writable (see platform/data_dir.h), or be on a full disk:
  std::string diskFull;           // why the data directory takes no more bytes; empty when it does
  std::string identifier = "com.tarnwick.checkpoint";
  std::string productName = "Checkpoint";
  bool networkReachable = true;
  std::filesystem::path moviesDir;  // where the brand videos are; empty: the installed assets/videos
  bool logToStderr = true;
  bool inMemoryPrefs = false;  // tests that need no file
  // The desktop's devices (both outlive the session; null headless). Sound still goes to the recording output
  // too, so the automation interface reports it in a window as it does headless.
  engine::AudioOutput* deviceAudio = nullptr;
  platform::MoviePlayer* moviePlayer = nullptr;
  platform::AdMode adMode = platform::AdMode::Auto;  // how the simulated ad networks answer (--ads)
  bool adsTestPanel = false;                         // start on the ads test panel instead of the game
  // The session's recording (session_recorder.h): kept in memory for user reports, and also written to
  // recordFile when one is named. Off for a replay, which plays a recording instead (replayStart).
  bool record = true;
  std::filesystem::path recordFile;
  std::uint32_t hashEvery = 600;  // frames between the recording's state hashes
  std::string recordedBy;         // how the session was run, for the recording's header (no paths)
  std::optional<ReplayStart> replayStart;
};

class Session {
 public:
  explicit Session(const SessionConfig& config);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Loads the start-up scene. The splash then runs from the first frame on.
  void start();
  // Quits as the application does: onQuit on every active, enabled behaviour, then the store flushed.
  void quit();

  engine::World& world() { return *world_; }
  engine::PrefsStore& prefs() { return *prefs_; }
  platform::HeadlessApplication& application() { return *app_; }
  platform::HeadlessDialogs& dialogs() { return *dialogs_; }
  platform::AnalyticsSink& analytics() { return *analytics_; }
  engine::RecordingAudioOutput& audio() { return *audio_; }
  // The simulated ad networks and what they show (platform/ads/).
  platform::AdSimulation& ads() { return *ads_; }
  platform::SimulatedAdmob& admob() { return *admob_; }
  platform::SimulatedVidrix& vidrix() { return *vidrix_; }
  platform::DialogRatePrompt& ratePrompt() { return *ratePrompt_; }
  platform::FileUserReports& userReports() { return *userReports_; }
  const SessionConfig& config() const { return config_; }
  // The session's recording; null when it keeps none (a replay).
  SessionRecorder* recorder() { return recorder_.get(); }
  // Why the recording file asked for could not be written; empty when it is (or none was asked for). The runner
  // says so and ends: a recording asked for and silently missing would be found out only when it is needed.
  const std::string& recordingError() const { return recordingError_; }

  // The folder of the brand videos that ships with the game (next to the binary's source tree or installed).
  static std::filesystem::path defaultMoviesDir();

 private:
  SessionConfig config_;
  // Declaration order is teardown order reversed: the world goes first, then the services it used.
  std::unique_ptr<engine::PrefsStore> prefs_;
  std::unique_ptr<engine::RecordingAudioOutput> audio_;
  std::unique_ptr<engine::TeeAudioOutput> tee_;
  std::unique_ptr<platform::AnalyticsSink> analytics_;
  std::unique_ptr<platform::HeadlessDialogs> dialogs_;
  std::unique_ptr<platform::HeadlessApplication> app_;
  // The ad networks go after the world (whose objects hold their clients), the simulation after the networks.
  std::unique_ptr<platform::AdSimulation> ads_;
  std::unique_ptr<platform::SimulatedAdmob> admob_;
  std::unique_ptr<platform::SimulatedVidrix> vidrix_;
  std::unique_ptr<platform::DialogRatePrompt> ratePrompt_;
  std::unique_ptr<platform::FileUserReports> userReports_;
  std::unique_ptr<engine::World> world_;
  // Listens to the world's input; goes before it (~Session).
  std::unique_ptr<SessionRecorder> recorder_;
  std::string recordingError_;
  bool quit_ = false;
};

}  // namespace app
