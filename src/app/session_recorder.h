// The session's recording: every input that reached the game, with the frame it arrived in, and what else could
// make two runs differ, so that a replay (replayer.h) plays the same session to the same state. Every session keeps
// its recording in memory, so that a user report carries it; `--record FILE` also writes it to a file as it goes.
//
// Where it listens (nothing here depends on which runner feeds the game):
//  - engine::Input's observer: the keys queued into the engine, and the pointer gestures a platform::PointerRouter
//    is given (the router tells the observer before it routes them, on the desktop and in the browser alike), and
//    the start of every frame, where it stores the state hash every `hashEvery` frames, writes a heartbeat when
//    nothing else was written for a second of game time, and hands what it wrote to the file;
//  - the automation interface's requests that act on the game (click, set, look, network, dialog, ad);
//  - in-process drivers (the autoplay bot), which act through noteClick, noteLook and noteAdClose.
// A pointer that moves with no button held and no finger down is not recorded: nothing in the game reads the
// pointer between presses (only the hover look of a widget does, which the router keeps for drawing).
//
// A file is written once per frame that has records, so a kill leaves every record up to the frame before it (a
// drag's run but for the bits of its last byte) and at most the heartbeats of the last second of game time. The copy in memory stops growing at
// kMemoryLimit: a user report then carries the session up to that frame and says so.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay_format.h"
#include "app/state_hash.h"
#include "engine/core/input.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {
class PlayerView;
}

namespace app {

class Session;

// The stored keys the game reads; the only ones a recording takes from the store.
bool isGameKey(std::string_view key);
// The level files the game plays (the shipped folder's *.json, the layout included), each with a digest of its
// bytes, by name. Read once per process, as the levels are.
const std::vector<replay::LevelFileDigest>& levelFileDigests();
// A digest of the interface font's face files, which lay out the dialogs and ads a tap lands on; 0 without them.
std::uint64_t interfaceFontDigest();

class SessionRecorder final : public engine::InputObserver {
 public:
  // A user report's copy stops here (one to three hours of play at the rates docs/performance.md measures).
  static constexpr std::size_t kMemoryLimit = 256 * 1024;
  // A heartbeat after this many frames with nothing written.
  static constexpr std::uint64_t kMarkEvery = 60;
  // Room kept for the state hash's entries (the busiest level has about 2,000), so that a hash allocates nothing.
  static constexpr std::size_t kEntriesReserved = 4096;

  // Starts with the header: `header` filled in by the session, the prefs and level files added here.
  SessionRecorder(Session& session, replay::Header header);
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Writes the recording to `file` from its start on; false with the reason when the file cannot be made. The
  // copy in memory must still be whole (this is for the start of a session).
  bool recordTo(const std::filesystem::path& file, std::string* why);
  // Ends the recording at the current frame with its last state hash, and closes the file. Once; the session's
  // quit calls it before the game shuts down.
  void finish();

  // In-process drivers: what they are about to do (call before doing it).
  void noteClick(const engine::Button& button);
  void noteLook(const game::PlayerView& view, engine::Vec3 point);
  void noteAdClose();
  // An automation request that acts on the game, as compact JSON.
  void noteRequest(std::string_view json);

  // The recording so far, closed with an end record at the current frame (at the frame the memory limit was
  // reached, when it was): for a user report.
  struct Snapshot {
    std::string bytes;
    std::uint64_t frames = 0;  // the frame the replay of it reaches
    bool complete = true;      // false when the memory limit cut it before the current frame
  };
  Snapshot snapshot() const;

  const replay::Header& header() const { return header_; }
  std::size_t bytesWritten() const { return written_; }
  // The wall time its stored state hashes have taken (what recording costs beyond a few nanoseconds a frame and a
  // few bytes an input; the benchmarks report it).
  std::chrono::nanoseconds hashTime() const { return hashTime_; }

  // engine::InputObserver
  void keyQueued(engine::Key key, bool down) override;
  void pointerGesture(engine::PointerGesture gesture, engine::Vec2 position) override;
  void screenSized(engine::Vec2 size) override;
  void frameStarting() override;

 private:
  std::uint64_t now() const;
  // Moves what the writer holds into memory (while under the limit) and the file's buffer.
  void commit();
  void flushFile();
  void checkpoint(std::uint64_t frame);

  Session& session_;
  replay::Header header_;
  replay::Writer writer_;
  StateHash state_;  // kept, so that taking a hash reuses its storage
  std::string memory_;
  bool memoryFull_ = false;
  std::uint64_t memoryLastFrame_ = 0;  // the frame of the last record the memory took
  replay::Writer::Tail memoryTail_;    // and the bits of a drag's run it had not taken yet
  std::FILE* file_ = nullptr;
  std::string fileBuffer_;
  std::size_t written_ = 0;
  bool held_ = false;  // a press is on: moves matter
  bool fontNoted_ = false;
  int fallback_ = 0;
  std::uint64_t nextCheckpoint_ = 0;
  std::chrono::nanoseconds hashTime_{0};
  bool finished_ = false;
};

}  // namespace app
