// Replaying a recording (session_recorder.h): a fresh headless session set up as the recorded one was (its
// options, its stored preferences, in memory, in a data directory of its own), given the recorded inputs after the
// same frames, as fast as the machine runs. It prints the state hash every N frames and at the end, checks the
// recording's own hashes as it passes them, and at the first that differs says at which frame and what differs
// first (the first entry of state_hash.h's list, and the first scene object). A recording made with another
// format version or another set of level files is refused, saying which.
//
// `checkpoint --headless --replay FILE` runs it (runReplay); FILE is a recording or a user report that carries one.
// With --until-frame N it stops after frame N and its inputs and takes automation requests from there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/replay_format.h"
#include "app/session.h"

namespace platform {
class PointerRouter;
class TrueTypeFont;
}  // namespace platform

namespace app {

class Automation;

// The recording in a file: a recording itself, or the one a user report carries. Nullopt, with the reason, for
// anything else, a recording of another format version included.
std::optional<replay::Reader> openRecording(const std::filesystem::path& file, std::string* why);
std::optional<replay::Reader> openRecordingBytes(std::string bytes, std::string* why);

// Why the recorded level files are not the ones this game plays ("level03.json differs, level11.json is missing
// here"); empty when they are.
std::string levelFilesDiffer(const std::vector<replay::LevelFileDigest>& recorded);

// The session a recording's header asks for, on `dataDir` (which the replay may write: analytics, reports).
SessionConfig replayConfig(const replay::Header& header, const std::filesystem::path& dataDir);

struct ReplayResult {
  std::uint64_t frames = 0;   // where the replay stopped
  std::uint64_t endHash = 0;  // the state hash there
  std::size_t checked = 0;    // the recording's hashes compared
  bool ended = false;         // the recording had its end record (else its game was killed, or it was cut)
  bool cutShort = false;      // it ends in the middle of a record
  bool desync = false;
  std::uint64_t desyncFrame = 0;
  std::string firstDifference;  // describeStateEntry of the first differing entry
  std::string firstObject;      // of the first differing scene object ("" when no object differs)
  std::size_t missedActions = 0;  // recorded clicks or looks that found nothing to act on
};

// The replay takes its hashes where the recording took them: as a frame begins (engine::InputObserver's
// frameStarting), once the clock has moved on and before the frame's input is sampled; the end hash between frames.
class Replayer final : engine::InputObserver {
 public:
  // Sets the session up from the recording's header (call levelFilesDiffer first).
  Replayer(replay::Reader reader, const std::filesystem::path& dataDir);
  ~Replayer();
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  // Plays the records until their end (or until frame `until`), writing "frame F hash H" every `hashEvery` frames
  // (0: the recording's own interval) and "end frame F hash H" to `out`, and the first desync's report. False when
  // the replay cannot go on (the interface font a recorded tap needs is missing: the reason is in `out`).
  bool run(std::ostream& out, std::uint32_t hashEvery, std::optional<std::uint64_t> until);

  Session& session() { return *session_; }
  const ReplayResult& result() const { return result_; }
  const replay::Header& header() const { return reader_.header(); }

 private:
  bool apply(const replay::Record& record, std::ostream& out);
  void compare(std::uint64_t frame, const replay::StoredHash& recorded, std::ostream& out);
  platform::PointerRouter* router(std::ostream& out);

  // engine::InputObserver: the hashes due as a frame begins.
  void keyQueued(engine::Key, bool) override {}
  void pointerGesture(engine::PointerGesture, engine::Vec2) override {}
  void screenSized(engine::Vec2) override {}
  void frameStarting() override;

  replay::Reader reader_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<Automation> automation_;
  std::unique_ptr<platform::TrueTypeFont> font_;
  std::unique_ptr<platform::PointerRouter> router_;
  ReplayResult result_;
  std::uint64_t lastEqual_ = 0;
  bool fontWarned_ = false;
  // While run() goes: where its lines go, how often it prints, the recorded hash the coming frame's start checks.
  std::ostream* out_ = nullptr;
  std::uint64_t every_ = 600;
  std::optional<replay::Record> pending_;
};

// `checkpoint --headless --replay FILE [--hash-every N] [--until-frame N]`: returns 0 when every recorded hash
// was met, 1 on a desync (or a recorded action that found nothing to act on), 2 when the file is refused.
int runReplay(const Options& options);

}  // namespace app
