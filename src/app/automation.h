// The automation interface: one JSON request per line in, exactly one JSON reply per line out (the contract is
// docs/automation.md). Tests, tools and the autoplay bot drive the headless game through it. The game does not
// run between requests: only step, wait and waitfor advance frames, so a session is deterministic.
#pragma once

#include <functional>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace app {

class Session;

class Automation {
 public:
  explicit Automation(Session& session);

  // Handles one request line and returns the reply (no newline). Never throws, whatever the line holds (bytes
  // that are not UTF-8, a number no double can hold) and whatever the game throws while running it: the request
  // gets {"ok":false,"error":...} and the game goes on.
  std::string handleLine(const std::string& line);
  nlohmann::json handle(const nlohmann::json& request);

  // Writes the last presented frame as a PNG at the given path and returns "" or the reason it could not. The
  // desktop runner sets one; headless has none, and {"op":"screenshot"} answers ok:false "no renderer".
  using ScreenshotProvider = std::function<std::string(const std::string& path)>;
  void setScreenshotProvider(ScreenshotProvider provider) { screenshot_ = std::move(provider); }

  // True once a quit request was answered: the runner quits.
  bool quitRequested() const { return quit_; }

  // A request line longer than this is not read as a request: it gets tooLongReply(), so that no line can
  // exhaust memory.
  static constexpr size_t kMaxRequestBytes = 1 << 20;
  static std::string tooLongReply();

  // Requests that run frames stop after this many, so that one request cannot hang a driver.
  static constexpr long kMaxFramesPerRequest = 60L * 60 * 60;  // one hour of game time

 private:
  nlohmann::json step(long frames);
  nlohmann::json frameReply() const;
  void runFrame();
  nlohmann::json opStep(const nlohmann::json& r);
  nlohmann::json opWait(const nlohmann::json& r);
  nlohmann::json opWaitFor(const nlohmann::json& r);
  nlohmann::json opClick(const nlohmann::json& r);
  nlohmann::json opKey(const nlohmann::json& r);
  nlohmann::json opState();
  nlohmann::json opActive(const nlohmann::json& r);
  nlohmann::json opPrefs();
  nlohmann::json opSet(const nlohmann::json& r);
  nlohmann::json opTree();
  nlohmann::json opNetwork(const nlohmann::json& r);
  nlohmann::json opDialog(const nlohmann::json& r);
  nlohmann::json opSequences();
  nlohmann::json opQuit();
  nlohmann::json opScreenshot(const nlohmann::json& r);
  nlohmann::json opReport(const nlohmann::json& r);
  // The reply (and an error line) for an exception the game threw while it ran a request.
  nlohmann::json internalFailure(const std::string& what);

  Session& session_;
  bool quit_ = false;
  bool releaseEscapeAfterFrame_ = false;
  ScreenshotProvider screenshot_;
  size_t logDroppedReported_ = 0;  // the log's dropped count at the last state
};

}  // namespace app
