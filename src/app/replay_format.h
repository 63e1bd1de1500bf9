// The session recording's bytes: what a recording holds and how it is written and read back. The recorder
// (session_recorder.h) writes it, the replayer (replayer.h) reads it; docs/automation.md, "Recordings", is the
// description for people.
//
// A recording is the magic "CKRP", the format version, a header (everything a replay must set up the same way:
// the options that change play, the stored preferences the game reads at start, a digest of each level file), then
// one record after another, each stamped with the frame it belongs to. A record is a tag byte (its kind in the low
// four bits, the frames since the previous record in the high four, 15 meaning "a count follows") and a payload:
// little-endian, LEB128 for counts, zigzag for signed steps, floats as their bits. Pointer positions are sent as
// steps from the previous one, in whole pixels when the step is (a mouse's are), else in sixteenths of a pixel
// whenever that is exact, else as the floats themselves.
//
// Records stamped with frame F belong between frame F and frame F + 1: the inputs that arrived there, in the order
// they arrived, and then the state hash "at frame F" (the game as frame F + 1 begins). Nothing but the frame loop
// changes the game between those inputs and the next frame, so a replay that gives the same inputs after the same
// frames can take the same hash right there.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/prefs/prefs_store.h"
#include "platform/ads/ad_simulation.h"

namespace app::replay {

inline constexpr std::string_view kMagic = "CKRP";
inline constexpr std::uint32_t kFormatVersion = 2;

enum class Kind : std::uint8_t {
  Mark = 0,           // the game reached this frame (a heartbeat while nothing else is written)
  PointerDown = 1,    // a pointer gesture, as a step from the last position (in pixels or sixteenths)
  PointerMove = 2,
  PointerUp = 3,
  PointerExact = 4,   // a Down, Move or Up at a position sixteenths cannot hold: the floats themselves
  PointerNudge = 5,   // a Move of up to 8 whole pixels each way, in one byte (most of a mouse's moves)
  PointerOther = 6,   // a sub-kind byte: the pointer cancelled, or the back key offered to the router's overlays
  Key = 7,            // a key queued into the engine's input
  ScreenSize = 8,     // the game area the pointer's positions are in
  Request = 9,        // an automation request that acts on the game, as JSON text
  Click = 10,         // an in-process driver clicked the button at this tree path
  Look = 11,          // an in-process driver turned the player view at this tree path towards a point
  CloseAd = 12,       // an in-process driver pressed the full-screen ad's close button
  Checkpoint = 13,    // the state hash at this frame, and the hash of each entry (state_hash.h)
  Note = 14,          // something outside the inputs changed (a sub-kind byte says what)
  End = 15,           // the recording ends here; the last state hash when it could be taken
};

enum class NoteKind : std::uint8_t {
  StoreFallback = 0,  // the stored preferences went on in memory (the PrefsStore::Fallback as a byte)
  FontDigest = 1,     // the interface font the pointer router lays dialogs and ads out with
};

struct LevelFileDigest {
  std::string name;  // "level03.json"
  std::uint64_t digest = 0;
  bool operator==(const LevelFileDigest&) const = default;
};

struct Header {
  std::uint32_t version = kFormatVersion;
  std::string recordedBy;  // how the session was run ("checkpoint --headless --autoplay --levels 10"), no paths
  std::string identifier;
  std::string productName;
  bool networkReachable = true;
  bool adsTestPanel = false;
  platform::AdMode adMode = platform::AdMode::Auto;
  engine::PrefsStore::Fallback storeFallback = engine::PrefsStore::Fallback::None;
  std::uint32_t hashEvery = 1200;  // frames between two stored state hashes
  std::vector<LevelFileDigest> levelFiles;
  std::vector<engine::PrefEntry> prefs;  // sorted by key
};

// A state hash as stored: the whole state's hash, how many stored preferences it counts, and 16 bits of each
// entry's hash (narrow()), in state_hash.h's order.
struct StoredHash {
  std::uint64_t total = 0;
  std::uint32_t prefCount = 0;
  std::vector<std::uint16_t> entries;
};
std::uint16_t narrow(std::uint64_t entryHash);

struct Record {
  Kind kind = Kind::Mark;
  std::uint64_t frame = 0;
  engine::PointerGesture gesture = engine::PointerGesture::Move;  // pointer records
  engine::Vec2 position;                                          // pointer records, ScreenSize
  engine::Key key = engine::Key::Escape;                          // Key
  bool down = false;                                              // Key
  std::string text;                                               // Request
  std::vector<std::uint32_t> path;                                // Click, Look
  engine::Vec3 point;                                             // Look
  NoteKind note = NoteKind::StoreFallback;                        // Note
  std::uint64_t value = 0;                                        // Note
  std::optional<StoredHash> hash;                                 // Checkpoint, and End when it has one
};

// Appends records to a byte string that the recorder hands on (to a file, to memory). Keeps what the next record
// is written relative to: the last frame, the last pointer position, the last stored entry hashes.
class Writer {
 public:
  // The magic, the version and the header.
  static std::string header(const Header& h);

  void mark(std::uint64_t frame);
  void pointer(std::uint64_t frame, engine::PointerGesture gesture, engine::Vec2 position);
  void key(std::uint64_t frame, engine::Key key, bool down);
  void screenSize(std::uint64_t frame, engine::Vec2 size);
  void request(std::uint64_t frame, std::string_view json);
  void click(std::uint64_t frame, const std::vector<std::uint32_t>& path);
  void look(std::uint64_t frame, const std::vector<std::uint32_t>& path, engine::Vec3 point);
  void closeAd(std::uint64_t frame);
  // The state hash: its total, its count of stored preferences, and each entry's full hash (state_hash.h).
  void checkpoint(std::uint64_t frame, std::uint64_t total, std::uint32_t prefCount,
                  const std::vector<std::uint64_t>& entries);
  void note(std::uint64_t frame, NoteKind kind, std::uint64_t value);
  // An end record; with the state hash when it could be taken (between frames), else with none.
  void end(std::uint64_t frame, std::uint64_t total, std::uint32_t prefCount,
           const std::vector<std::uint64_t>& entries);
  void end(std::uint64_t frame);

  // Room for this many entries of a stored hash and a few kilobytes of records, so that writing allocates nothing
  // until a scene outgrows it.
  void reserve(std::size_t entries) {
    lastEntries_.reserve(entries);
    out_.reserve(4096);
  }

  // The bytes written since the last take.
  std::string& bytes() { return out_; }
  std::uint64_t lastFrame() const { return lastFrame_; }

  // An end record without a hash, `frames` after `from`: what closes a copy of the recording that stopped early.
  static std::string endAfter(std::uint64_t from, std::uint64_t frame);

 private:
  void tag(Kind kind, std::uint64_t frame);
  void hashBody(std::uint64_t total, std::uint32_t prefCount, const std::vector<std::uint64_t>& entries);
  // Where entry `i` of the new list is found in the last one, looking about `expected` first; -1 for nowhere.
  std::ptrdiff_t sourceOf(const std::vector<std::uint64_t>& entries, std::size_t i, std::size_t expected) const;

  std::string out_;
  std::uint64_t lastFrame_ = 0;
  std::int64_t lastX_ = 0, lastY_ = 0;  // sixteenths of a pixel
  std::vector<std::uint64_t> lastEntries_;
};

// Reads a recording back. A header that cannot be read is refused with the reason; records are read one by one
// until the end record or the end of the bytes (a recording whose game was killed simply stops; one cut in the
// middle of a record stops before it, and cutShort() says so).
class Reader {
 public:
  // Reads the magic, the version and the header; on failure, why (a recording of another format version names
  // both versions).
  static std::optional<Reader> open(std::string bytes, std::string* why);

  const Header& header() const { return header_; }
  // The next record; false at the end (after an end record, at the end of the bytes, or before a record cut short).
  bool next(Record& record);
  bool cutShort() const { return cutShort_; }
  bool ended() const { return ended_; }

 private:
  Reader() = default;
  bool readHashBody(StoredHash& hash);

  std::string bytes_;
  std::size_t at_ = 0;
  Header header_;
  std::uint64_t lastFrame_ = 0;
  std::int64_t lastX_ = 0, lastY_ = 0;
  std::vector<std::uint16_t> lastEntries_;
  bool cutShort_ = false;
  bool ended_ = false;
};

// Whether the bytes look like a recording (the magic), as opposed to a user report that carries one.
bool looksLikeRecording(std::string_view bytes);

// A float's bits and back (std::bit_cast, which the browser build's standard library does not have yet).
inline std::uint32_t floatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
inline float floatFromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace app::replay
