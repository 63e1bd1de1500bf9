#include "app/session_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "ads/AdsManager.h"
#include "app/session.h"
#include "app/state_hash.h"
#include "content/level_loader.h"
#include "core/GameConstants.h"
#include "core/StoreManager.h"
#include "engine/core/assert.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "gameplay/PlayerView.h"
#include "platform/gles/font.h"
#include "platform/log_text.h"
#include "screens/CharacterSelectionUIHandler.h"

namespace app {

namespace {

std::optional<std::string> slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return s.str();
}

}  // namespace

bool isGameKey(std::string_view key) {
  using game::GameConstants;
  for (const std::string* k :
       {&GameConstants::LevelsUnlockedPrefs, &GameConstants::SoundPrefs, &GameConstants::MusicPrefs,
        &GameConstants::FirstTimeEntry, &game::StoreManager::TotalCoinsKey,
        &game::CharacterSelectionUIHandler::SelectedKey, &game::AdsManager::ConsentKey})
    if (key == *k) return true;
  // The characters bought, one key each: "UnlockedCharacter" and the character's index.
  std::string prefix = game::CharacterSelectionUIHandler::UnlockKey(0);
  prefix.pop_back();
  if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
  return std::all_of(key.begin() + std::ptrdiff_t(prefix.size()), key.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

const std::vector<replay::LevelFileDigest>& levelFileDigests() {
  static const std::vector<replay::LevelFileDigest> digests = [] {
    std::vector<replay::LevelFileDigest> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(content::defaultLevelsDir(), ec)) {
      if (entry.path().extension() != ".json") continue;
      const auto bytes = slurp(entry.path());
      // An unreadable file takes part as one: the game refuses it too, and so must a replay made where it reads.
      out.push_back({entry.path().filename().string(), bytes ? digestOf(*bytes) : 0});
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
  }();
  return digests;
}

std::uint64_t interfaceFontDigest() {
  static const std::uint64_t digest = [] {
    std::string all;
    for (const std::string& face : platform::TrueTypeFont::faceFiles()) {
      const auto bytes = slurp(platform::TrueTypeFont::defaultDirectory() / face);
      if (!bytes) return std::uint64_t(0);
      all += *bytes;
    }
    return digestOf(all);
  }();
  return digest;
}

SessionRecorder::SessionRecorder(Session& session, replay::Header header)
    : session_(session), header_(std::move(header)) {
  for (const engine::PrefEntry& e : session_.prefs().entries())
    if (isGameKey(e.key)) header_.prefs.push_back(e);
  header_.levelFiles = levelFileDigests();
  fallback_ = int(session_.prefs().fallback());
  // Room for all the copy in memory may hold, and for a few seconds of the file's records: the recording then
  // allocates nothing as the game plays (pages of it are only touched as they fill).
  memory_.reserve(kMemoryLimit);
  memory_ += replay::Writer::header(header_);
  written_ = memory_.size();
  fileBuffer_.reserve(16 * 1024);
  writer_.reserve(kEntriesReserved);
  state_.entries.reserve(kEntriesReserved);
  session_.world().input().setObserver(this);
}

SessionRecorder::~SessionRecorder() {
  engine::Input& input = session_.world().input();
  if (input.observer() == this) input.setObserver(nullptr);
  // Not finished: the session went without its quit (a test, a crash's unwinding). What was written stays, as a
  // kill leaves it.
  if (file_) {
    flushFile();
    if (file_) std::fclose(file_);
  }
}

std::uint64_t SessionRecorder::now() const { return session_.world().frame(); }

bool SessionRecorder::recordTo(const std::filesystem::path& file, std::string* why) {
  ENGINE_ASSERT(!memoryFull_ && !finished_, "SessionRecorder::recordTo after the recording's start: call it when "
                                            "the session is made");
  if (file_) std::fclose(file_);
  file_ = std::fopen(file.c_str(), "wbe");
  if (!file_) {
    if (why) *why = "cannot write the recording \"" + file.string() + "\": " + std::strerror(errno);
    return false;
  }
  fileBuffer_ = memory_;
  flushFile();
  if (!file_) {
    if (why) *why = "cannot write the recording \"" + file.string() + "\"";
    return false;
  }
  return true;
}

void SessionRecorder::commit() {
  std::string& bytes = writer_.bytes();
  if (!memoryFull_) {
    if (memory_.size() + bytes.size() <= kMemoryLimit) {
      memory_ += bytes;
      memoryLastFrame_ = writer_.lastFrame();
      memoryTail_ = writer_.tail();
    } else {
      memoryFull_ = true;
    }
  }
  if (file_) fileBuffer_ += bytes;
  written_ += bytes.size();
  bytes.clear();
}

void SessionRecorder::flushFile() {
  if (!file_ || fileBuffer_.empty()) return;
  errno = 0;
  const bool ok = std::fwrite(fileBuffer_.data(), 1, fileBuffer_.size(), file_) == fileBuffer_.size() &&
                  std::fflush(file_) == 0;
  fileBuffer_.clear();
  if (ok) return;
  // The game goes on; the recording up to here stays readable (a record cut in two is where a reader stops).
  session_.world().log().error("Recording: cannot write the recording any more (" +
                               std::string(errno ? std::strerror(errno) : "unknown error") +
                               "); it stops at frame " + std::to_string(now()));
  std::fclose(file_);
  file_ = nullptr;
}

void SessionRecorder::checkpoint(std::uint64_t frame) {
  const auto start = std::chrono::steady_clock::now();
  hashState(session_, state_);
  writer_.checkpoint(frame, state_.total, std::uint32_t(state_.prefCount), state_.entries);
  commit();
  hashTime_ += std::chrono::steady_clock::now() - start;
}

void SessionRecorder::finish() {
  if (finished_) return;
  finished_ = true;
  const StateHash last = hashState(session_);
  writer_.end(now(), last.total, std::uint32_t(last.prefCount), last.entries);
  commit();
  flushFile();
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

SessionRecorder::Snapshot SessionRecorder::snapshot() const {
  Snapshot s;
  if (finished_ && !memoryFull_) {
    s.bytes = memory_;
    s.frames = memoryLastFrame_;
    return s;
  }
  s.complete = !memoryFull_;
  if (memoryFull_) {
    s.frames = memoryLastFrame_;
    s.bytes = memory_ + replay::Writer::endAfter(memoryTail_, memoryLastFrame_, s.frames);
    return s;
  }
  // Everything the writer holds is in memory but the moves of this frame and the bits of a drag's last byte: a
  // copy of it writes them, and the end.
  s.frames = now();
  replay::Writer closing = writer_;
  closing.end(s.frames);
  s.bytes = memory_ + closing.bytes();
  return s;
}

void SessionRecorder::noteClick(const engine::Button& button) {
  if (finished_) return;
  writer_.click(now(), treePath(button.object()));
  commit();
}

void SessionRecorder::noteLook(const game::PlayerView& view, engine::Vec3 point) {
  if (finished_) return;
  writer_.look(now(), treePath(view.object()), point);
  commit();
}

void SessionRecorder::noteAdClose() {
  if (finished_) return;
  writer_.closeAd(now());
  commit();
}

void SessionRecorder::noteRequest(std::string_view json) {
  if (finished_) return;
  writer_.request(now(), json);
  commit();
}

void SessionRecorder::keyQueued(engine::Key key, bool down) {
  if (finished_) return;
  writer_.key(now(), key, down);
  commit();
}

void SessionRecorder::pointerGesture(engine::PointerGesture gesture, engine::Vec2 position) {
  using engine::PointerGesture;
  if (finished_) return;
  if (gesture == PointerGesture::Move && !held_) return;
  if (gesture == PointerGesture::Down) held_ = true;
  if (gesture == PointerGesture::Up || gesture == PointerGesture::Cancel) held_ = false;
  if (!fontNoted_) {
    fontNoted_ = true;
    writer_.note(now(), replay::NoteKind::FontDigest, interfaceFontDigest());
  }
  writer_.pointer(now(), gesture, position);
  commit();
}

void SessionRecorder::screenSized(engine::Vec2 size) {
  if (finished_) return;
  writer_.screenSize(now(), size);
  commit();
}

void SessionRecorder::frameStarting() {
  if (finished_) return;
  // Stamped with the frames done so far: what follows is what the game holds as this frame begins.
  const std::uint64_t done = now() - 1;
  // The moves of the frame that ended go out whole, the count of its group known now.
  writer_.settle(done);
  commit();
  if (const int fallback = int(session_.prefs().fallback()); fallback != fallback_) {
    fallback_ = fallback;
    writer_.note(done, replay::NoteKind::StoreFallback, std::uint64_t(fallback));
    commit();
  }
  if (done >= nextCheckpoint_) {
    nextCheckpoint_ = done + header_.hashEvery;
    checkpoint(done);
  } else if (done - writer_.lastFrame() >= kMarkEvery) {
    writer_.mark(done);
    commit();
  }
  if (!fileBuffer_.empty()) flushFile();
}

}  // namespace app
