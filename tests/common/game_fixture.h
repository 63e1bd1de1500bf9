// A headless game session on a fresh data directory, for scenario tests of the game core: start it, run game
// time, look at the scene and the store. Restart() starts a new launch on the same directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/session.h"
#include "common/temp_dir.h"
#include "engine/audio/recording_audio_output.h"

namespace testing_support {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { launch(); }

  // A new launch on the same data directory (the old session quits first, as the application does).
  void restart() {
    session_->quit();
    session_.reset();
    launch();
  }
  // A new launch as on a new device: the old session quits and its data directory is emptied before the start.
  void restartFresh() {
    session_->quit();
    session_.reset();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(entry);
    launch();
  }
  void runSeconds(double seconds) { runFrames(int(seconds * 60 + 0.5)); }
  void runFrames(int frames) { world().stepFrames(frames); }
  // Runs past start-up: splash, main scene, and the 3-second loading screen.
  void runToMainMenu() { runSeconds(3.5); }

  app::Session& session() { return *session_; }
  engine::World& world() { return session_->world(); }
  // Active objects of that name.
  size_t activeCount(std::string_view name) { return world().findAll(name, true).size(); }

  // Subclasses change the launch settings here (identifier, movies folder, ...).
  virtual void configure(app::SessionConfig&) {}
  // And change the started game here, before any frame has run (every launch, restarts included).
  virtual void launched() {}

  TempDir dir_;

 private:
  void launch() {
    app::SessionConfig config;
    config.dataDir = dir_.path();
    config.logToStderr = false;
    configure(config);
    session_ = std::make_unique<app::Session>(config);
    session_->start();
    launched();
  }
  std::unique_ptr<app::Session> session_;
};

}  // namespace testing_support
