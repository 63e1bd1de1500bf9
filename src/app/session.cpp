/*
 * Builds one run of the game and takes it down again. The constructor makes the world, fills or
 * opens the preferences, creates the platform services on top of them, registers those with the
 * world, starts the recorder, and only then binds the game's globals and installs its content.
 * start() then loads the first scene, and quit() closes the recording, shuts the world down and
 * flushes the store. The store pointer held by GameConstants is shared by the whole process, so
 * sessions have to run one after another: a second one rebinds it, and the destructor of either
 * clears it.
 */
#include "app/session.h"

#include <algorithm>

#include "app/session_recorder.h"
#include "ads/AdsManager.h"
#include "content/content.h"
#include "core/GameConstants.h"
#include "engine/audio/audio.h"
#include "engine/audio/tee_audio_output.h"
#include "engine/prefs/prefs_store.h"
#include "platform/ads/simulated_admob.h"
#include "platform/ads/simulated_vidrix.h"
#include "platform/analytics.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/rate_prompt.h"
#include "platform/user_report.h"

#ifndef CHECKPOINT_ASSETS_DIR
// Used when the build defines no directory: a relative path, so it resolves against the working
// directory.
#define CHECKPOINT_ASSETS_DIR "assets"
#endif

namespace app {

std::filesystem::path Session::defaultMoviesDir() { return std::filesystem::path(CHECKPOINT_ASSETS_DIR) / "videos"; }

Session::Session(const SessionConfig& config) : config_(config) {
  world_ = std::make_unique<engine::World>();
  engine::World& w = *world_;
  if (config_.logToStderr) w.log().addSink(engine::stderrSink());

  // A replay never opens preferences.db: the recorded values go into an empty in-memory store,
  // each as the int or float it was.
  if (config_.replayStart) {
    prefs_ = engine::PrefsStore::openInMemory(w.log());
    for (const engine::PrefEntry& e : config_.replayStart->prefs) {
      if (const auto* i = std::get_if<std::int32_t>(&e.value))
        prefs_->setInt(e.key, *i);
      else
        prefs_->setFloat(e.key, std::get<float>(e.value));
    }
    if (config_.replayStart->fallback != engine::PrefsStore::Fallback::None)
      prefs_->standInFor(config_.replayStart->fallback);
  } else {
    prefs_ = config_.inMemoryPrefs ? engine::PrefsStore::openInMemory(w.log())
                                   : engine::PrefsStore::open(config_.dataDir / "preferences.db", w.log());
    // On a full disk the store opens as it is but could save nothing: the run goes on in memory from what it holds.
    if (!config_.diskFull.empty()) prefs_->runOnMemoryForFullDisk(config_.diskFull);
  }
  audio_ = std::make_unique<engine::RecordingAudioOutput>(w.clock());
  analytics_ = std::make_unique<platform::AnalyticsSink>(w, config_.dataDir);
  dialogs_ = std::make_unique<platform::HeadlessDialogs>(w.log());
  app_ = std::make_unique<platform::HeadlessApplication>(
      w, config_.identifier, config_.productName, config_.moviesDir.empty() ? defaultMoviesDir() : config_.moviesDir,
      config_.networkReachable);

  // Both networks are built on the simulation, so it has to exist before them.
  ads_ = std::make_unique<platform::AdSimulation>(w, config_.adMode);
  admob_ = std::make_unique<platform::SimulatedAdmob>(*ads_);
  vidrix_ = std::make_unique<platform::SimulatedVidrix>(*ads_);
  platform::RatePromptSettings rate;
  rate.storeLink = game::AdsManager::StoreDetailsLink(config_.identifier);
  ratePrompt_ = std::make_unique<platform::DialogRatePrompt>(*dialogs_, *app_, std::move(rate));
  userReports_ = std::make_unique<platform::FileUserReports>(w, config_.dataDir, *app_);

  app_->setMoviePlayer(config_.moviePlayer);
  // The world takes one AudioOutput. With a device that is the tee over both outputs, so audio()
  // still sees the sound.
  if (config_.deviceAudio) {
    tee_ = std::make_unique<engine::TeeAudioOutput>(*audio_, *config_.deviceAudio);
    w.provide<engine::AudioOutput>(tee_.get());
  } else {
    w.provide<engine::AudioOutput>(audio_.get());
  }
  // The world gets raw pointers and the session keeps ownership. The template argument names the
  // type the service is registered under, often an interface and not the concrete class.
  w.provide<platform::Application>(app_.get());
  w.provide<platform::Dialogs>(dialogs_.get());
  w.provide<platform::AnalyticsSink>(analytics_.get());
  w.provide<platform::AdmobNetwork>(admob_.get());
  w.provide<platform::VidrixNetwork>(vidrix_.get());
  w.provide<platform::AdScreen>(ads_.get());
  w.provide<platform::RatePrompt>(ratePrompt_.get());
  w.provide<platform::UserReports>(userReports_.get());

  // Before anything of the game runs: the recording's header holds the store as the game finds it.
  if (config_.record) {
    replay::Header header;
    header.recordedBy = config_.recordedBy;
    header.identifier = config_.identifier;
    header.productName = config_.productName;
    header.networkReachable = config_.networkReachable;
    header.adsTestPanel = config_.adsTestPanel;
    header.adMode = config_.adMode;
    // The fallback as of now; if it changes later, the recorder writes a note at the start of a
    // frame.
    header.storeFallback = prefs_->fallback();
    // An interval of 0 becomes 1, a hash on every frame.
    header.hashEvery = std::max<std::uint32_t>(config_.hashEvery, 1);
    // The recorder is handed a session still under construction. It uses the store and the world's
    // input at once, so both must be ready by here.
    recorder_ = std::make_unique<SessionRecorder>(*this, std::move(header));
    // A failure leaves its reason in recordingError_ and construction goes on, with the copy in
    // memory still kept.
    if (!config_.recordFile.empty()) recorder_->recordTo(config_.recordFile, &recordingError_);
    // The source outlives the recorder, which the destructor resets first, hence the null test: it
    // then returns an empty replay.
    userReports_->setReplaySource([this] {
      platform::SessionReplay replay;
      if (!recorder_) return replay;
      SessionRecorder::Snapshot s = recorder_->snapshot();
      replay.format = int(replay::kFormatVersion);
      replay.data = std::move(s.bytes);
      replay.frames = s.frames;
      replay.complete = s.complete;
      return replay;
    });
  }

  // A new session starts as a fresh launch does.
  game::GameConstants::ResetGlobals();
  game::GameConstants::BindStore(prefs_.get());
  // Last, so that the services and the store are in place for whatever the content looks up.
  content::install(w);
}

// The recorder goes first because its destructor detaches it from the world's input. The world
// follows while its services still live, and the global store pointer is cleared before prefs_ is
// destroyed with the other members. Nothing here calls quit(), so without it the recording gets no
// end record.
Session::~Session() {
  recorder_.reset();
  world_.reset();
  game::GameConstants::BindStore(nullptr);
}

void Session::start() {
  world_->loadScene(config_.adsTestPanel ? content::kAdsTestPanelScene : content::kStartupScene);
}

void Session::quit() {
  if (quit_) return;
  // Set before the hooks run, so a quit asked for during shutdown returns at once.
  quit_ = true;
  // The recording ends where the player left, before the quit hooks run.
  if (recorder_) recorder_->finish();
  world_->shutdown();
  // Writes the game left unflushed are made power-safe no later than the quit.
  prefs_->flush();
}

}  // namespace app
