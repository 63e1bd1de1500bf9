/*
 * Rebuilds a recorded session and drives it through its recorded inputs, checking on the way that
 * the game reaches the same states. The bytes become a Reader whose header sets up a headless
 * Session. run() then alternates between stepping the world to a record's frame and applying that
 * record. Stored hashes are not compared when they are read: apply() parks them in pending_, and
 * frameStarting(), called back from inside the next step, compares them. All findings gather in
 * result_, which runReplay turns into an exit code.
 */
#include "app/replayer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/automation.h"
#include "app/headless_runner.h"
#include "app/session_recorder.h"
#include "app/state_hash.h"
#include "engine/ui/widgets.h"
#include "gameplay/PlayerView.h"
#include "platform/ads/ad_screen.h"
#include "platform/gles/font.h"
#include "platform/gles/pointer_router.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/user_report.h"

namespace app {

namespace {

// A recording can hardly pass this: an hour of play is a few hundred kilobytes.
constexpr std::uintmax_t kMaxRecordingBytes = 256u << 20;

// Differences are listed up to this many entries.
constexpr std::size_t kListed = 5;

}  // namespace

// The magic decides the route: bytes that carry it go straight to the Reader, and anything else
// must parse as a JSON user report. Both routes end in Reader::open, so an embedded recording
// meets the same header checks as a bare one.
std::optional<replay::Reader> openRecordingBytes(std::string bytes, std::string* why) {
  if (replay::looksLikeRecording(bytes)) return replay::Reader::open(std::move(bytes), why);
  // A user report: its "replay" holds the recording.
  nlohmann::json report;
  try {
    report = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception&) {
    if (why) *why = "it is neither a Checkpoint recording nor a user report";
    return std::nullopt;
  }
  const auto refuse = [&](const std::string& reason) -> std::optional<replay::Reader> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Valid JSON alone is not enough: an object without "log" is not taken for a report, while one
  // with "log" but no "replay" gets its own reason.
  if (!report.is_object() || !report.contains("log")) return refuse("it is neither a Checkpoint recording nor a user report");
  if (!report.contains("replay")) return refuse("the user report carries no recording");
  const nlohmann::json& r = report["replay"];
  if (!r.is_object() || !r.contains("format") || !r["format"].is_number_integer() || !r.contains("data") ||
      !r["data"].is_string())
    return refuse("the user report's recording is damaged");
  // Checked before the data is decoded, so that a report from another build is refused with both
  // version numbers instead of as damaged.
  if (r["format"].get<std::int64_t>() != std::int64_t(replay::kFormatVersion))
    return refuse("the user report carries a recording in format version " + r["format"].dump() +
                  "; this game reads format version " + std::to_string(replay::kFormatVersion) +
                  " (replay it with the build that made it)");
  std::optional<std::string> data = platform::decodeBase64(r["data"].get<std::string>());
  if (!data) return refuse("the user report's recording is damaged (not base64)");
  return replay::Reader::open(std::move(*data), why);
}

std::optional<replay::Reader> openRecording(const std::filesystem::path& file, std::string* why) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) {
    if (why) *why = "there is no such file";
    return std::nullopt;
  }
  // The size is tested before anything is read, so an oversized file is never loaded into memory.
  // The limit is 256 * 1048576 = 268435456 bytes, and a file of exactly that size still passes.
  if (size > kMaxRecordingBytes) {
    if (why) *why = "it is larger than any recording (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) {
    if (why) *why = "it cannot be read";
    return std::nullopt;
  }
  return openRecordingBytes(bytes.str(), why);
}

// Files are matched by name, so the order of the two lists does not matter. If level03 has another
// digest here, level11 exists only in the recording and level12 only here, the result is
// "level03.json differs, level11.json is missing here, level12.json was not there".
std::string levelFilesDiffer(const std::vector<replay::LevelFileDigest>& recorded) {
  const std::vector<replay::LevelFileDigest>& here = levelFileDigests();
  std::string out;
  const auto add = [&](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
  for (const auto& r : recorded) {
    const auto it = std::find_if(here.begin(), here.end(), [&](const auto& h) { return h.name == r.name; });
    if (it == here.end())
      add(r.name + " is missing here");
    else if (it->digest != r.digest)
      add(r.name + " differs");
  }
  // The second pass goes the other way, since the first cannot notice a level that exists only
  // here.
  for (const auto& h : here)
    if (std::none_of(recorded.begin(), recorded.end(), [&](const auto& r) { return r.name == h.name; }))
      add(h.name + " was not there");
  return out;
}

SessionConfig replayConfig(const replay::Header& header, const std::filesystem::path& dataDir) {
  SessionConfig config;
  config.dataDir = dataDir;
  config.identifier = header.identifier;
  config.productName = header.productName;
  config.networkReachable = header.networkReachable;
  config.adMode = header.adMode;
  config.adsTestPanel = header.adsTestPanel;
  config.logToStderr = false;
  config.record = false;
  // The recorded preferences and store fallback are handed over as the starting state, so the game
  // begins from what the recorded one read and not from what dataDir holds.
  config.replayStart = ReplayStart{header.prefs, header.storeFallback};
  return config;
}

// The parameter is moved into reader_ first, so the header has to be read from the member from
// here on.
Replayer::Replayer(replay::Reader reader, const std::filesystem::path& dataDir) : reader_(std::move(reader)) {
  session_ = std::make_unique<Session>(replayConfig(reader_.header(), dataDir));
  automation_ = std::make_unique<Automation>(*session_);
  // Registered before start(). frameStarting() does nothing until run() has set out_, so a frame
  // begun earlier would print and compare nothing.
  session_->world().input().setObserver(this);
  session_->start();
}

Replayer::~Replayer() {
  // Only this object's own registration is removed; an observer that somebody else has set since
  // stays in place.
  if (session_->world().input().observer() == this) session_->world().input().setObserver(nullptr);
  // The router and the automation were both built on the session, so they go before it.
  router_.reset();
  automation_.reset();
  session_.reset();
}

// Built at the first record that needs it, so a recording with only keys, requests or in-process
// clicks replays on a machine without the font. A null return makes apply() fail and ends the run.
platform::PointerRouter* Replayer::router(std::ostream& out) {
  if (router_) return router_.get();
  std::string why;
  font_ = platform::TrueTypeFont::load(platform::TrueTypeFont::defaultDirectory(), &why);
  if (!font_) {
    out << "replay: the recording's taps need the interface font, which is missing: " << why << "\n";
    return nullptr;
  }
  router_ = std::make_unique<platform::PointerRouter>(session_->world(), &session_->dialogs(), *font_);
  return router_.get();
}

// False means only that the router could not be had and the replay cannot go on. An action that
// finds no target is counted in missedActions and the replay continues.
bool Replayer::apply(const replay::Record& r, std::ostream& out) {
  using replay::Kind;
  engine::World& w = session_->world();
  const auto missed = [&](const char* what) {
    // The post-increment lets only the first miss print. Later ones are just counted, and any
    // count above zero makes the exit code 1.
    if (result_.missedActions++ == 0)
      out << "replay: at frame " << r.frame << " the recorded " << what
          << " finds nothing to act on (the game has gone another way)\n";
  };
  switch (r.kind) {
    case Kind::Mark:
      break;
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
    case Kind::PointerExact:
    case Kind::PointerRun:
    case Kind::PointerOther: {
      platform::PointerRouter* p = router(out);
      if (!p) return false;
      // The gesture picks the call, not the record's kind, because some kinds differ only in how
      // the position is stored: an exact position can belong to a Down, a Move or an Up.
      switch (r.gesture) {
        case engine::PointerGesture::Down:
          p->pointerDown(r.position);
          break;
        case engine::PointerGesture::Move:
          p->pointerMove(r.position);
          break;
        case engine::PointerGesture::Up:
          p->pointerUp(r.position);
          break;
        case engine::PointerGesture::Cancel:
          p->pointerCancel();
          break;
        case engine::PointerGesture::Back:
          // What the back key did to the overlays; whether the game heard it is its own key record.
          p->back();
          break;
      }
      break;
    }
    case Kind::ScreenSize: {
      platform::PointerRouter* p = router(out);
      if (!p) return false;
      p->setScreenSize(r.position);
      break;
    }
    case Kind::Key:
      w.input().queueKey(r.key, r.down);
      break;
    case Kind::Request:
      // The try spans both steps, so text that does not parse and a JSON error thrown while the
      // request is handled both count as a missed action.
      try {
        automation_->handle(nlohmann::json::parse(r.text));
      } catch (const nlohmann::json::exception&) {
        missed("automation request");
      }
      break;
    case Kind::Click: {
      engine::SceneObject* o = objectAtTreePath(*session_, r.path);
      engine::Button* b = o ? o->getComponent<engine::Button>() : nullptr;
      if (b)
        b->click();
      else
        missed("click");
      break;
    }
    case Kind::Look: {
      engine::SceneObject* o = objectAtTreePath(*session_, r.path);
      game::PlayerView* view = o ? o->getComponent<game::PlayerView>() : nullptr;
      if (view)
        view->LookAtPoint(r.point);
      else
        missed("look");
      break;
    }
    case Kind::CloseAd:
      if (auto* screen = w.findService<platform::AdScreen>()) screen->close();
      break;
    case Kind::Note:
      // A fallback note changes the session, making the preferences stand in as they did when
      // recorded. A font note only warns, once per replay, because the taps can still be
      // delivered.
      if (r.note == replay::NoteKind::StoreFallback) {
        const auto why = engine::PrefsStore::Fallback(r.value);
        if (why != engine::PrefsStore::Fallback::None) session_->prefs().standInFor(why);
      } else if (r.note == replay::NoteKind::FontDigest && r.value != interfaceFontDigest() && !fontWarned_) {
        fontWarned_ = true;
        out << "replay: the recording was made with another interface font than this machine's; taps on dialogs "
               "and ads may land elsewhere\n";
      }
      break;
    case Kind::Checkpoint:
      pending_ = r;  // taken as the next frame begins, as it was recorded
      break;
    case Kind::End:
      // No frame follows the end record, so its hash is compared at once, between frames, where it
      // was also taken.
      if (r.hash) compare(r.frame, *r.hash, out);
      break;
  }
  return true;
}

// Compares the full totals first and looks at entries only for the first mismatch. Later calls
// still raise checked, but after a desync neither lastEqual_ nor the report changes.
void Replayer::compare(std::uint64_t frame, const replay::StoredHash& recorded, std::ostream& out) {
  ++result_.checked;
  const StateHash own = hashState(*session_);
  if (own.total == recorded.total) {
    if (!result_.desync) lastEqual_ = frame;
    return;
  }
  if (result_.desync) return;  // the first one says where it began; the rest follow from it
  result_.desync = true;
  result_.desyncFrame = frame;
  // The entries that differ, in the list's order (the game's state, the level, ads, dialogs, the stored
  // preferences, the scene objects), each as the replay has it; objects are matched from the first of each side,
  // as the two may hold different numbers of stored preferences.
  const replay::StoredHash mine = own.stored();
  std::vector<std::string> differing;
  std::size_t count = 0;
  // Descriptions stop at kListed, but the count goes on, so the summary gives the true number even
  // when only five are named.
  const auto differs = [&](std::string what) {
    if (differing.size() < kListed) differing.push_back(std::move(what));
    ++count;
  };
  for (std::size_t i = 0; i < kStateSections && i < recorded.entries.size(); ++i)
    if (mine.entries[i] != recorded.entries[i]) differs(describeStateEntry(*session_, i));
  // Preferences are compared by index, which means something only when both sides hold the same
  // number. One extra key would shift all those after it, so unequal counts are reported as a
  // single difference.
  if (recorded.prefCount == mine.prefCount) {
    for (std::size_t i = kStateSections; i < kStateSections + mine.prefCount; ++i)
      if (mine.entries[i] != recorded.entries[i]) differs(describeStateEntry(*session_, i));
  } else {
    differs("the stored preferences (the recording holds " + std::to_string(recorded.prefCount) +
            " keys here, the replay " + std::to_string(mine.prefCount) + ")");
  }
  // Objects start after the preferences, so their offset differs when the preference counts do.
  // With 12 preferences here and 11 recorded, object k is at kStateSections + 12 + k here and
  // kStateSections + 11 + k there.
  const std::size_t ownObjects = own.firstObject(), theirObjects = kStateSections + recorded.prefCount;
  const std::size_t ownCount = mine.entries.size() - ownObjects;
  // The min keeps the unsigned subtraction from wrapping: with 5 recorded entries and theirObjects
  // at 9 this gives 5 - 5 = 0, not a huge count.
  const std::size_t theirCount = recorded.entries.size() - std::min(recorded.entries.size(), theirObjects);
  // Runs to the larger count, so surplus objects on either side are differences too. With 42
  // recorded and 40 here, k = 40 and 41 take the "does not have" text. Pairing is by position, so
  // an object inserted early can make many later ones differ.
  for (std::size_t k = 0; k < std::max(ownCount, theirCount); ++k) {
    if (k < ownCount && k < theirCount && mine.entries[ownObjects + k] == recorded.entries[theirObjects + k]) continue;
    std::string what = k < ownCount ? describeStateEntry(*session_, ownObjects + k)
                                    : "an object the replay does not have (the recording has " +
                                          std::to_string(theirCount) + " scene objects here, the replay " +
                                          std::to_string(ownCount) + ")";
    // Kept apart from the list, which may already be full of earlier sections and preferences. It
    // has to be copied before what is moved away below.
    if (result_.firstObject.empty()) result_.firstObject = what;
    differs(std::move(what));
  }
  // The list can be empty although the totals differ, because a recording keeps only 16 bits of
  // each entry's hash.
  result_.firstDifference =
      differing.empty() ? std::string("nothing the entries tell apart (a hash collision)") : differing.front();
  out << "desync at frame " << frame << ": the replay's state hash is " << hexHash(own.total)
      << ", the recording's " << hexHash(recorded.total) << " (last equal: "
      << (result_.checked > 1 ? "frame " + std::to_string(lastEqual_) : std::string("none before")) << ")\n";
  out << "  first difference: " << result_.firstDifference << "\n";
  if (!result_.firstObject.empty()) out << "  first differing object: " << result_.firstObject << "\n";
  out << "  " << count << " of " << mine.entries.size() << " entries differ";
  if (ownCount != theirCount)
    out << "; the recording has " << theirCount << " scene objects here, the replay " << ownCount;
  out << "\n";
  // Starts at 1 because the first entry was printed above as the first difference.
  for (std::size_t i = 1; i < differing.size(); ++i) out << "  also: " << differing[i] << "\n";
}

void Replayer::frameStarting() {
  if (!out_) return;
  // The clock has already moved on when this is called, so the state still belongs to the frame
  // before: as frame 1201 begins, done is 1200. With an interval of 1200 that prints, and so does
  // frame 0.
  const std::uint64_t done = session_->world().frame() - 1;
  if (done % every_ == 0) *out_ << "frame " << done << " hash " << hexHash(hashState(*session_).total) << "\n";
  // Reset after the comparison, so each stored hash is checked once.
  if (pending_ && pending_->frame == done) {
    compare(done, *pending_->hash, *out_);
    pending_.reset();
  }
}

// The result tells whether the replay could be carried through, not whether it matched: a desync
// or a game that quits early still returns true.
bool Replayer::run(std::ostream& out, std::uint32_t hashEvery, std::optional<std::uint64_t> until) {
  engine::World& w = session_->world();
  out_ = &out;
  every_ = hashEvery ? hashEvery : reader_.header().hashEvery;
  // Runs frames up to `frame` (their starts print and check the hashes due); false once the game has quit.
  const auto runTo = [&](std::uint64_t frame) {
    while (w.frame() < frame) {
      if (w.quitRequested()) return false;
      w.stepFrame();
    }
    return true;
  };
  replay::Record r;
  bool ok = true, beyond = false;
  while (reader_.next(r)) {
    // Records stamped with the limit itself are still applied. With until at 300 and records at
    // 280, 300 and 310, the one at 310 ends the loop.
    if (until && r.frame > *until) {
      beyond = true;
      break;
    }
    if (!runTo(r.frame)) break;
    if (!apply(r, out)) {
      ok = false;
      break;
    }
  }
  // Covers the gap when the last applied record lies before the limit: after records at 280 and
  // 310 with until at 300, the world stands at 280 and still has 20 frames to run.
  if (ok && beyond) runTo(*until);
  // A recording that stops right after a stored hash (its game was killed as the next frame began) had that frame
  // begun: it is run, so that the hash is checked.
  if (ok && pending_ && !until) runTo(w.frame() + 1);
  if (until && w.frame() < *until)
    out << "replay: the recording ends at frame " << w.frame() << ", before frame " << *until << "\n";
  // Frames stepped later, by automation requests, must not print or compare, nor use a stream that
  // may be gone by then.
  out_ = nullptr;
  result_.frames = w.frame();
  result_.endHash = hashState(*session_).total;
  result_.ended = reader_.ended();
  result_.cutShort = reader_.cutShort();
  out << "end frame " << result_.frames << " hash " << hexHash(result_.endHash) << "\n";
  return ok;
}

// Whatever is refused before a session exists returns 2, except a failed temporary directory,
// which returns 1 like a replay that went wrong.
int runReplay(const Options& options) {
  std::string why;
  std::optional<replay::Reader> reader = openRecording(options.replayFile, &why);
  const auto refuse = [&](const std::string& reason) {
    std::cerr << "checkpoint: cannot replay \"" << options.replayFile << "\": " << reason << "\n";
    return 2;
  };
  if (!reader) return refuse(why);
  if (const std::string levels = levelFilesDiffer(reader->header().levelFiles); !levels.empty())
    return refuse("it was recorded with other level files (" + levels + ")");

  std::string pattern = (std::filesystem::temp_directory_path() / "checkpoint-replay-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters in place, so dataDir can be taken from
  // pattern only afterwards.
  if (!mkdtemp(pattern.data())) {
    std::cerr << "checkpoint: cannot create a temporary data directory under "
              << std::filesystem::temp_directory_path() << "\n";
    return 1;
  }
  const std::filesystem::path dataDir = pattern;
  int exitCode = 0;
  {
    const bool control = options.untilFrame.has_value();
    // Under control, standard output is the protocol's: the replay's own lines go to standard error.
    std::ostream& out = control ? std::cerr : std::cout;
    // Printed before the Replayer is built, since the reader is moved into it on the next line.
    out << "replaying: " << reader->header().recordedBy << "\n";
    Replayer replayer(std::move(*reader), dataDir);
    const bool ran = replayer.run(out, options.hashEvery, options.untilFrame);
    const ReplayResult& r = replayer.result();
    if (r.cutShort) out << "replay: the recording is cut short in its last record (its game was killed?)\n";
    else if (!r.ended) out << "replay: the recording has no end record (its game was killed?)\n";
    if (r.desync)
      out << "replay: DESYNC at frame " << r.desyncFrame << " (" << r.checked << " recorded hashes compared)\n";
    else
      out << "replay: all " << r.checked << " recorded hashes equal\n";
    // Settled before the control loop, so later requests do not alter it. A missing end record or
    // a cut last one is reported above but does not by itself make the exit code 1.
    exitCode = !ran ? 1 : r.desync || r.missedActions > 0 ? 1 : 0;
    if (control && ran) {
      std::cerr << "replay: stopped at frame " << r.frames << "; automation requests on standard input from here\n";
      runControlLoop(replayer.session(), std::cin, std::cout);
    }
  }
  // The block above has closed, so the Replayer and its session are destroyed before their
  // directory is removed. A failed removal neither throws nor changes the exit code.
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
  return exitCode;
}

}  // namespace app
