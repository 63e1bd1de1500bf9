// The desktop runner: the game in a window, with sound and the brand video. It wires the same Session as the
// headless runner, adding the desktop's sound device and movie player, then either runs frames paced to real
// time (as many logic frames as the clock asks for, at most kCatchUp per wake-up, then one drawn frame), or,
// with --control, takes the automation protocol on standard input and steps frames only when a request asks,
// keeping the window drawn (at most 30 times a second) as the requests change the game.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "app/frame_pacer.h"
#include "app/options.h"
#include "app/session.h"
#include "platform/desktop/window.h"

namespace platform {
class FrameRenderer;
class MixerAudioOutput;
class DesktopMoviePlayer;
class DebugOverlay;
class PointerRouter;
class EventPump;
class XdgLinkOpener;
}  // namespace platform

namespace app {

// Runs the game in a window with these options; returns the process exit code. With no display it prints one
// line saying so and how to run headless, and returns 1.
int runDesktop(const Options& options);

class DesktopGame {
 public:
  static constexpr int kCatchUp = FramePacer::kCatchUp;

  // Opens the window, the renderer and the sound device, then the session. Null with the reason when the window
  // or the renderer cannot be made; `windowFailure` says whether the window itself failed (no display, no GL
  // context) or stays None when it was the renderer.
  static std::unique_ptr<DesktopGame> open(SessionConfig session, const platform::WindowConfig& window,
                                           platform::DesktopWindow::Failure* windowFailure, std::string* why);
  // The game as tools, benchmarks and tests drive it frame by frame: on its own data directory (made when
  // missing), its log kept but not printed, frames drawn without waiting for the screen.
  static std::unique_ptr<DesktopGame> openDriven(const std::filesystem::path& dataDir, platform::WindowConfig window,
                                                 platform::DesktopWindow::Failure* windowFailure, std::string* why,
                                                 std::filesystem::path moviesDir = {});
  ~DesktopGame();
  DesktopGame(const DesktopGame&) = delete;
  DesktopGame& operator=(const DesktopGame&) = delete;

  Session& session() { return *session_; }
  engine::World& world() { return session_->world(); }
  platform::DesktopWindow& window() { return *window_; }
  platform::PointerRouter& router() { return *router_; }
  platform::DebugOverlay& debugOverlay() { return *debug_; }
  platform::MixerAudioOutput& audio() { return *audio_; }
  platform::DesktopMoviePlayer& moviePlayer() { return *movie_; }
  platform::FrameRenderer& renderer() { return *renderer_; }

  // Loads the start-up scene; its splash plays the brand video from the first frame.
  void start();
  // Handles the window's pending events; false once it has been closed.
  bool pumpEvents();
  // One logic frame, timed for the debug overlay.
  void stepFrame();
  // Draws the world and shows it.
  void present();
  // Draws the world, writes that frame as a PNG at `path`, and shows it; "" or the reason it failed.
  std::string screenshot(const std::string& path);

  // Hands the links the game asked for since the last call to the player's browser (xdg-open). Only a player's
  // own run does this each frame; a driven game leaves them for its driver to read.
  void openRequestedLinks();

  // Real-time play until the game or the window quits, then the session's quit.
  void runPaced();
  // The automation protocol over these streams, with the window kept drawn while it runs.
  void runControl(std::istream& in, std::ostream& out);

 private:
  DesktopGame() = default;
  void draw();
  bool shouldQuit();

  // Declaration order is teardown order reversed: the session goes before the devices it used, the GL objects
  // before the window's context.
  std::unique_ptr<platform::DesktopWindow> window_;
  std::unique_ptr<platform::FrameRenderer> renderer_;
  std::unique_ptr<platform::MixerAudioOutput> audio_;
  std::unique_ptr<platform::DesktopMoviePlayer> movie_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<platform::DebugOverlay> debug_;
  std::unique_ptr<platform::PointerRouter> router_;
  std::unique_ptr<platform::EventPump> pump_;
  std::unique_ptr<platform::XdgLinkOpener> links_;
  double lastLogicMs_ = 0;
  bool windowClosed_ = false;
};

}  // namespace app
