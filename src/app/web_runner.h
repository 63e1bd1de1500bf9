// The browser runner: the game on the page's canvas, with sound and the brand video. It wires the same Session
// as the headless and desktop runners, adding the browser's sound, movie player and input, and runs on the
// browser's animation frames: each one runs the logic frames real time asks for (frame_pacer.h, the desktop's
// rule) and draws one frame. While the brand video plays the game is held, as the desktop's blocking playback
// holds it.
//
// For the page's tests it answers the automation protocol's requests (docs/automation.md) from JavaScript, plus
// a few of its own: where something is drawn, in CSS pixels of the canvas ({"op":"rect","target":NAME} and
// {"op":"dialogButton","button":TITLE}; the tests tap there with real touch events), the renderer's busy hall
// ({"op":"showcase"}), the quality level ({"op":"quality","level":N}, as the settings screen sets it) and the
// last frame's times and counts ({"op":"frameTimes"}) for the budget script.
#pragma once

#include <memory>
#include <string>

#include "app/frame_pacer.h"
#include "app/session.h"

namespace platform {
class WebCanvas;
class FrameRenderer;
class WebAudioOutput;
class WebMoviePlayer;
class DebugOverlay;
class PointerRouter;
class WebInput;
}  // namespace platform

namespace app {

class Automation;

class WebGame {
 public:
  // Opens the canvas, the renderer and the sound, then the session, at quality level `quality` (-1: the
  // device's, quality.h); null with the reason when WebGL 2 or the renderer cannot be had.
  static std::unique_ptr<WebGame> open(SessionConfig session, int quality, std::string* why);
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // Loads the start-up scene; its splash plays the brand video from the first frame.
  void start();
  // One animation frame: input, due logic frames, links, drawing. False once the game has quit.
  bool frame();
  // One request of the protocol (see above); the reply line.
  std::string request(const std::string& line);

  Session& session() { return *session_; }

 private:
  WebGame() = default;
  bool held() const;
  void openLinks();
  void draw();

  // Declaration order is teardown order reversed, as in the desktop runner.
  std::unique_ptr<platform::WebCanvas> canvas_;
  std::unique_ptr<platform::FrameRenderer> renderer_;
  std::unique_ptr<platform::WebAudioOutput> audio_;
  std::unique_ptr<platform::WebMoviePlayer> movie_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<platform::DebugOverlay> debug_;
  std::unique_ptr<platform::PointerRouter> router_;
  std::unique_ptr<platform::WebInput> input_;
  std::unique_ptr<Automation> automation_;
  FramePacer pacer_;
  bool wasHeld_ = false;
  bool drewFirst_ = false;
  bool quit_ = false;
  double lastLogicMs_ = 0;
  double lastDrawMs_ = 0;
};

}  // namespace app
