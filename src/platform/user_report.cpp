// The user-report service as files in the data directory (see user_report.h).
#include "platform/user_report.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/world.h"
#include "platform/application.h"
#include "platform/log_text.h"

namespace platform {

namespace fs = std::filesystem;

// Defined here, as the class's first virtual function that is neither pure nor inline, so that the
// vtable has one home.
UserReports::~UserReports() = default;

// Held by shared_ptr both here and in the log sink. `keep` is the cap on the lines held, oldest at
// the front; 0 means nothing is gathered.
struct FileUserReports::Recent {
  std::deque<engine::LogLine> lines;
  std::size_t keep = 0;
  void trim() {
    while (lines.size() > keep) lines.pop_front();
  }
};

namespace {

// The player's home directory names the player (and often their account); a report says "~" instead.
std::string withoutHome(std::string text) {
  const char* home = std::getenv("HOME");
  if (!home) return text;
  // Trailing slashes go first, so "/home/ann/" matches as "/home/ann" and the slash after it stays
  // in the text. A home of "/" or an empty one is left alone below, since replacing it would
  // mangle every path.
  std::string_view h(home);
  while (h.size() > 1 && h.back() == '/') h.remove_suffix(1);
  if (h.size() <= 1) return text;
  // The "~" takes one character, so the search resumes just past it.
  for (std::size_t at = text.find(h); at != std::string::npos; at = text.find(h, at + 1))
    text.replace(at, h.size(), "~");
  return text;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string encodeBase64(std::string_view bytes) {
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts through uint8_t keep a byte of 0x80 or more from being sign-extended over its
    // neighbours. "Man" packs to 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
    const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                            std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 | std::uint8_t(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kBase64[(v >> shift) & 63]);
  }
  // One byte left over gives two characters and "==", two give three and "=": "M" becomes "TQ==".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    if (rest == 2) v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
    out.push_back(kBase64[(v >> 18) & 63]);
    out.push_back(kBase64[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Empty text decodes to an empty string, not to nullopt.
std::optional<std::string> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  const auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group; anywhere else '=' has no value and the text is
    // refused.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (pad == 1 && text[i + 2] == '=') return std::nullopt;  // "x=y=" is not padding
    std::uint32_t v = 0;
    for (int k = 0; k < 4 - pad; ++k) {
      const int d = value(text[i + std::size_t(k)]);
      if (d < 0) return std::nullopt;
      v = v << 6 | std::uint32_t(d);
    }
    // Moves the bits to where a full group would have them: "TQ==" gives 19 << 6 | 16 = 0x4D0,
    // shifted by 12 to 0x4D0000, whose top byte is "M".
    v <<= 6 * pad;
    out.push_back(char(v >> 16));
    if (pad < 2) out.push_back(char(v >> 8));
    if (pad < 1) out.push_back(char(v));
  }
  return out;
}

FileUserReports::FileUserReports(engine::World& world, fs::path dataDir, const Application& application)
    : world_(&world), dataDir_(std::move(dataDir)), application_(&application), recent_(std::make_shared<Recent>()) {}

FileUserReports::~FileUserReports() {
  // The sink stays with the log (which may already be gone); with keep at 0 it only drops what it hears.
  recent_->keep = 0;
  recent_->lines.clear();
}

void FileUserReports::configure(const UserReportSettings& settings) {
  settings_ = settings;
  recent_->keep = settings.recentLogLines;
  // A lowered limit applies at once to the lines already held.
  recent_->trim();
  // A second sink would record every line twice, so later calls stop here.
  if (configured_) return;
  configured_ = true;
  // Captures the shared buffer and not `this`, so the sink stays valid after the service is
  // destroyed.
  world_->log().addSink([recent = recent_](const engine::LogLine& line) {
    if (recent->keep == 0) return;
    recent->lines.push_back(line);
    recent->trim();
  });
}

fs::path FileUserReports::send(std::string_view summary) {
  engine::Log& log = world_->log();
  if (!configured_) {
    log.warning("User report: no client is configured; the report is not written");
    return {};
  }
  const fs::path folder = dataDir_ / settings_.folder;
  // With an error_code a failure becomes a warning instead of an exception; a folder that already
  // exists is no error.
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    log.warning("User report: cannot create \"" + escapedForLog(withoutHome(folder.string()), 1000) + "\" (" +
                ec.message() + "); the report is not written");
    return {};
  }

  // The ordered type writes the keys in the order they are added here.
  nlohmann::ordered_json report{{"product", application_->productName()},
                                {"identifier", application_->identifier()},
                                {"time", world_->time()},
                                {"summary", withoutHome(std::string(summary))}};
  nlohmann::json lines = nlohmann::json::array();
  for (const engine::LogLine& line : recent_->lines)
    lines.push_back({{"level", std::string(engine::logLevelName(line.level))}, {"text", withoutHome(line.text)}});
  report["log"] = std::move(lines);
  // Without a source, or with a format of 0, the report has no "replay" key at all. The recording
  // is raw bytes, hence the base64.
  if (replaySource_) {
    SessionReplay replay = replaySource_();
    if (replay.format > 0)
      report["replay"] = {{"format", replay.format},
                          {"frames", replay.frames},
                          {"complete", replay.complete},
                          {"data", encodeBase64(replay.data)}};
  }
  // Invalid UTF-8 in a line is replaced, not thrown on: log lines quote outside text.
  const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // A new file every time, never one written over: "x" fails when the name is taken, and the next number is tried.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // `sent_` goes up on every attempt, so a taken "report-5400-1.json" is followed by
    // "report-5400-2.json".
    const fs::path path =
        folder / ("report-" + std::to_string(world_->frame()) + "-" + std::to_string(++sent_) + ".json");
    std::FILE* file = std::fopen(path.c_str(), "wxe");
    if (!file && errno == EEXIST) continue;
    // Saved before later calls can change errno.
    const int openError = errno;
    bool ok = file != nullptr;
    int error = openError;
    if (ok) {
      // Cleared so that a short write that sets no errno is reported as "unknown error" and not
      // with a stale code.
      errno = 0;
      ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
      error = errno;
      // Closing flushes the buffer, so a full disk may show only here. fclose stands first in the
      // condition so that it runs even after a failed write, whose error is then kept.
      if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
      }
      if (!ok) fs::remove(path, ec);  // half a report helps nobody
    }
    if (!ok) {
      log.warning("User report: cannot write \"" + escapedForLog(withoutHome(path.string()), 1000) + "\" (" +
                  (error ? std::generic_category().message(error) : std::string("unknown error")) +
                  "); the report is not written");
      return {};
    }
    log.info("User report: written to \"" + escapedForLog(withoutHome(path.string()), 1000) + "\"");
    return path;
  }
  log.warning("User report: no free file name in \"" + escapedForLog(withoutHome(folder.string()), 1000) + "\"");
  return {};
}

}  // namespace platform
