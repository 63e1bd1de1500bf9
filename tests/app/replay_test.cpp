// Recording a session and replaying it: a replay reaches the recorded state hash for hash, a changed start or a
// changed input is a desync found at the frame it began with what differs, a user report carries what replays it to
// the moment it was made (and nothing of the player's beyond what the replay needs), and the command line refuses
// what it cannot replay, saying why. The bot's whole campaign and a killed game go through the binary itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>

#include "app/automation.h"
#include "app/autoplay.h"
#include "app/replayer.h"
#include "app/session.h"
#include "app/session_recorder.h"
#include "app/state_hash.h"
#include "common/game_process.h"
#include "common/temp_dir.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/ui_system.h"
#include "gameplay/PlayerView.h"
#include "platform/gles/font.h"
#include "platform/gles/pointer_router.h"
#include "platform/headless/headless_dialogs.h"

using nlohmann::json;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void spit(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// --- in-process sessions, driven through the automation interface as a script drives them

class Scripted {
 public:
  explicit Scripted(app::SessionConfig config) : session_(config), automation_(session_) { session_.start(); }
  json ask(const json& request) { return automation_.handle(request); }
  app::Session& session() { return session_; }
  // Quits as the application does and gives the whole recording.
  std::string finish() {
    session_.quit();
    return session_.recorder()->snapshot().bytes;
  }

 private:
  app::Session session_;
  app::Automation automation_;
};

app::SessionConfig configFor(const std::filesystem::path& dataDir, std::uint32_t hashEvery = 60) {
  app::SessionConfig config;
  config.dataDir = dataDir;
  config.logToStderr = false;
  config.hashEvery = hashEvery;
  config.recordedBy = "replay_test";
  return config;
}

// Stored preferences a returning player has, written as the game would have written them.
void storePrefs(const std::filesystem::path& dataDir, const std::vector<engine::PrefEntry>& prefs) {
  engine::Log log;
  auto store = engine::PrefsStore::open(dataDir / "preferences.db", log);
  for (const auto& e : prefs) {
    if (const auto* i = std::get_if<std::int32_t>(&e.value))
      store->setInt(e.key, *i);
    else
      store->setFloat(e.key, std::get<float>(e.value));
  }
  store->flush();
}

// The first start's consent accepted, the menu up, Play pressed at frame 271 and the level selection shown.
std::string recordToLevelSelection(const std::filesystem::path& dataDir) {
  Scripted s(configFor(dataDir));
  EXPECT_EQ(s.ask({{"op", "waitfor"}, {"active", "MainMenuCanvas"}})["ok"], true);
  s.ask({{"op", "dialog"}, {"button", "Ok"}});
  s.ask({{"op", "step"}, {"frames", 270}});
  EXPECT_EQ(s.session().world().frame(), 271u);
  EXPECT_EQ(s.ask({{"op", "click"}, {"target", "PlayBtn"}})["ok"], true);
  s.ask({{"op", "step"}, {"frames", 150}});
  return s.finish();
}

struct Replayed {
  app::ReplayResult result;
  std::string output;
};

// Replays in this process, on a data directory of its own. Run it after the recorded session has gone: the game's
// globals are the process's.
Replayed replayHere(const std::string& bytes, std::uint32_t hashEvery = 0) {
  std::string why;
  auto reader = app::openRecordingBytes(bytes, &why);
  if (!reader) {
    ADD_FAILURE() << why;
    return {};
  }
  testing_support::TempDir dir;
  app::Replayer replayer(std::move(*reader), dir.path());
  std::ostringstream out;
  EXPECT_TRUE(replayer.run(out, hashEvery, std::nullopt)) << out.str();
  return {replayer.result(), out.str()};
}

// The recording with its header changed (the records after it stay as they were).
std::string withHeader(const std::string& bytes, const std::function<void(app::replay::Header&)>& change) {
  std::string why;
  auto reader = app::replay::Reader::open(bytes, &why);
  if (!reader) {
    ADD_FAILURE() << why;
    return bytes;
  }
  app::replay::Header h = reader->header();
  const std::size_t size = app::replay::Writer::header(h).size();
  change(h);
  return app::replay::Writer::header(h) + bytes.substr(size);
}

TEST(Replay, AScriptedSessionReplaysToEveryRecordedHash) {
  testing_support::TempDir dir;
  const std::string bytes = recordToLevelSelection(dir.path());
  const Replayed r = replayHere(bytes);
  EXPECT_FALSE(r.result.desync) << r.output;
  EXPECT_EQ(r.result.checked, 9u) << "frames 0, 60, ... 420 and the end:\n" << r.output;
  EXPECT_TRUE(r.result.ended);
  EXPECT_EQ(r.result.frames, 421u);
  EXPECT_EQ(r.result.missedActions, 0u);
  // And the printed hashes are the same every time, at the interval asked for.
  const Replayed again = replayHere(bytes, 100);
  EXPECT_EQ(again.result.endHash, r.result.endHash);
  EXPECT_NE(again.output.find("frame 400 hash "), std::string::npos) << again.output;
  EXPECT_EQ(again.output.find("frame 420 hash "), std::string::npos) << again.output;
}

// A changed stored preference in the start state: the replay differs from its first hash on, and says which key.
// A changed input: the replay follows the recording up to it, differs at the first hash after it, and names the
// objects that went another way.
TEST(Replay, ADeliberateDesyncIsFoundAtItsFrameWithWhatDiffers) {
  testing_support::TempDir dir;
  storePrefs(dir.path(), {{"TotalCoinsEarned", 350}, {"consetGDPR", 1}, {"MusicLevel", 0.5f}});
  std::string bytes;
  {
    Scripted s(configFor(dir.path()));
    s.ask({{"op", "waitfor"}, {"active", "MainMenuCanvas"}});
    s.ask({{"op", "step"}, {"frames", 270}});
    s.ask({{"op", "click"}, {"target", "PlayBtn"}});  // at frame 271
    s.ask({{"op", "step"}, {"frames", 150}});
    bytes = s.finish();
  }

  const Replayed coins = replayHere(withHeader(bytes, [](app::replay::Header& h) {
    for (auto& e : h.prefs)
      if (e.key == "TotalCoinsEarned") e.value = 351;
  }));
  EXPECT_TRUE(coins.result.desync);
  EXPECT_EQ(coins.result.desyncFrame, 0u) << coins.output;
  EXPECT_EQ(coins.result.firstDifference, "stored preference \"TotalCoinsEarned\" = 351") << coins.output;

  // The click that opened level selection opens the shop instead (the same number of letters, so only the text
  // changes in the bytes).
  const std::size_t at = bytes.find("\"PlayBtn\"");
  ASSERT_NE(at, std::string::npos);
  std::string shop = bytes;
  shop.replace(at, 9, "\"ShopBtn\"");
  const Replayed wrong = replayHere(shop);
  EXPECT_TRUE(wrong.result.desync);
  EXPECT_EQ(wrong.result.desyncFrame, 300u) << "the first hash after the click at frame 271:\n" << wrong.output;
  EXPECT_EQ(wrong.result.firstObject.rfind("object \"", 0), 0u) << wrong.output;
  EXPECT_NE(wrong.output.find("desync at frame 300: "), std::string::npos) << wrong.output;
  EXPECT_NE(wrong.output.find("last equal: frame 240"), std::string::npos) << wrong.output;

  const Replayed same = replayHere(bytes);
  EXPECT_FALSE(same.result.desync) << same.output;
}

// The report is made between two frames of the ads test panel, whose BugReportSetup set the service up; it
// carries the session up to that moment: its replay ends in the state the game was in when the report was made.
TEST(Replay, AUserReportCarriesTheSessionAndReplaysToTheMomentItWasMade) {
  testing_support::TempDir dir;
  storePrefs(dir.path(), {{"TotalCoinsEarned", 120}, {"AnotherProgramsKey", 9}});
  app::SessionConfig config = configFor(dir.path());
  config.adsTestPanel = true;
  std::string reportText;
  std::uint64_t reportFrame = 0, stateThen = 0;
  {
    Scripted s(config);
    s.ask({{"op", "step"}, {"frames", 30}});
    ASSERT_EQ(s.ask({{"op", "click"}, {"target", "RewardedVideoBtn"}})["ok"], true);
    s.ask({{"op", "wait"}, {"seconds", 4}});
    s.ask({{"op", "click"}, {"target", "GameOverAdBtn"}});
    s.ask({{"op", "step"}, {"frames", 7}});
    const json reply = s.ask({{"op", "report"}, {"summary", "the reward did not arrive"}});
    ASSERT_EQ(reply["ok"], true) << reply;
    reportFrame = s.session().world().frame();
    stateThen = app::hashState(s.session()).total;
    reportText = slurp(dir.path() / "user-reports" / reply["file"].get<std::string>());
    s.ask({{"op", "step"}, {"frames", 100}});  // the game goes on after the report
  }
  const json report = json::parse(reportText);
  ASSERT_TRUE(report.contains("replay")) << reportText.substr(0, 400);
  EXPECT_EQ(report["replay"]["format"], int(app::replay::kFormatVersion));
  EXPECT_EQ(report["replay"]["frames"], reportFrame);
  EXPECT_EQ(report["replay"]["complete"], true);
  EXPECT_EQ(reportText.find(dir.path().string()), std::string::npos) << "no path of the player's machine";

  std::string why;
  auto reader = app::openRecordingBytes(reportText, &why);
  ASSERT_TRUE(reader) << why;
  std::vector<std::string> keys;
  for (const auto& e : reader->header().prefs) keys.push_back(e.key);
  EXPECT_EQ(keys, std::vector<std::string>{"TotalCoinsEarned"}) << "only the keys the game reads";

  const Replayed r = replayHere(reportText);
  EXPECT_FALSE(r.result.desync) << r.output;
  EXPECT_GE(r.result.checked, 1u);
  EXPECT_EQ(r.result.frames, reportFrame);
  EXPECT_EQ(r.result.endHash, stateThen) << "the replay stops in the state the report was made in";
}

// The copy in memory stops at its limit; a report made after that carries the session up to there and says so,
// and it still replays, while the file the session writes holds everything.
TEST(Replay, PastItsLimitAReportCarriesTheSessionUpToWhereItsCopyStopped) {
  testing_support::TempDir dir;
  app::SessionConfig config = configFor(dir.path() / "data", 600);
  std::filesystem::create_directories(config.dataDir);
  config.recordFile = dir.path() / "whole.ckr";
  std::uint64_t last = 0;
  app::SessionRecorder::Snapshot snap;
  {
    Scripted s(config);
    ASSERT_EQ(s.session().recordingError(), "");
    // Requests that find nothing to click, long enough to fill the copy in a few hundred frames.
    const std::string far(2000, 'x');
    while (s.session().recorder()->bytesWritten() < app::SessionRecorder::kMemoryLimit + 20000) {
      s.ask({{"op", "click"}, {"target", far}});
      s.ask({{"op", "step"}, {"frames", 1}});
    }
    snap = s.session().recorder()->snapshot();
    EXPECT_FALSE(snap.complete);
    EXPECT_LT(snap.frames, s.session().world().frame());
    EXPECT_LE(snap.bytes.size(), app::SessionRecorder::kMemoryLimit + 16);
    last = s.session().world().frame();
    s.session().quit();
  }
  const Replayed cut = replayHere(snap.bytes);
  EXPECT_FALSE(cut.result.desync) << cut.output;
  EXPECT_EQ(cut.result.frames, snap.frames);
  const Replayed whole = replayHere(slurp(config.recordFile));
  EXPECT_FALSE(whole.result.desync) << whole.output;
  EXPECT_TRUE(whole.result.ended);
  EXPECT_EQ(whole.result.frames, last);
}

// A player's drags of the view in play, routed as the window routes them, a hand's moves two or three a frame:
// the file replays hash for hash; a report made in the middle of a frame's moves replays to the very state it was
// made in (those moves included); and the copy in memory that fills up in the middle of a drag replays to where it
// stopped.
TEST(Replay, DragsReplayFromTheFileFromAReportMidFrameAndFromACopyThatFilledMidDrag) {
  testing_support::TempDir dir;
  app::SessionConfig config = configFor(dir.path() / "data");
  std::filesystem::create_directories(config.dataDir);
  config.recordFile = dir.path() / "drags.ckr";
  std::string why;
  const auto font = platform::TrueTypeFont::load(platform::TrueTypeFont::defaultDirectory(), &why);
  ASSERT_TRUE(font) << why;
  app::SessionRecorder::Snapshot midFrame, filled;
  std::uint64_t stateMidFrame = 0, last = 0;
  float yawBefore = 0, yawAfter = 0;
  {
    Scripted s(config);
    ASSERT_EQ(s.session().recordingError(), "");
    platform::PointerRouter router(s.session().world(), &s.session().dialogs(), *font);
    const engine::Vec2 screen{1280, 720};
    router.setScreenSize(screen);
    for (const json& request : {json{{"op", "waitfor"}, {"active", "MainMenuCanvas"}}, json{{"op", "dialog"}, {"button", "Ok"}},
                                json{{"op", "wait"}, {"seconds", 3.5}}, json{{"op", "click"}, {"target", "PlayBtn"}},
                                json{{"op", "step"}, {"frames", 1}}, json{{"op", "click"}, {"target", "Level1"}},
                                json{{"op", "wait"}, {"seconds", 6}}, json{{"op", "click"}, {"target", "IntroStartBtn"}},
                                json{{"op", "wait"}, {"seconds", 1}}})
      ASSERT_EQ(s.ask(request)["ok"], true) << request;
    engine::World& world = s.session().world();
    const auto views = world.findAllOfType<game::PlayerView>();
    ASSERT_FALSE(views.empty()) << "level 1 is being played";
    yawBefore = views.front()->yaw();
    engine::UiSystem& ui = world.system<engine::UiSystem>();
    std::optional<engine::Vec2> free;
    for (float y = 0.9f; y > 0.2f && !free; y -= 0.05f)
      for (float x = 0.5f; x < 0.9f && !free; x += 0.05f)
        if (const engine::Vec2 p{std::round(screen.x * x), std::round(screen.y * y)}; !ui.takesPointer(p, screen))
          free = p;
    ASSERT_TRUE(free) << "no point of the 3D view is free of the interface";

    // Back and forth across the view, faster and slower, in whole pixels and now and then in quarters.
    engine::Vec2 at = *free;
    int t = 0;
    const auto frameOfMoves = [&] {
      const int moves = t % 6 == 5 ? 3 : 2;
      for (int k = 0; k < moves; ++k, ++t) {
        at.x = std::round(free->x + 300 * std::sin(float(t) / 50));
        at.y = std::round(free->y + 60 * std::sin(float(t) / 23)) + (t % 40 == 7 ? 0.25f : 0);
        router.pointerMove(at);
      }
    };
    router.pointerDown(at);
    ASSERT_TRUE(router.draggingView()) << "the press is on the 3D view";
    for (int f = 0; f < 150; ++f) {
      frameOfMoves();
      world.stepFrame();
    }
    frameOfMoves();  // a report's copy, with this frame's moves given and the frame not yet run
    midFrame = s.session().recorder()->snapshot();
    stateMidFrame = app::hashState(s.session()).total;
    world.stepFrame();

    // Requests that find nothing to click, until the copy in memory is nearly full; then the drag fills it.
    const std::string far(2000, 'x');
    while (s.session().recorder()->bytesWritten() < app::SessionRecorder::kMemoryLimit - 1500) {
      s.ask({{"op", "click"}, {"target", far}});
      frameOfMoves();
      world.stepFrame();
    }
    while (s.session().recorder()->bytesWritten() < app::SessionRecorder::kMemoryLimit + 1500) {
      frameOfMoves();
      world.stepFrame();
    }
    filled = s.session().recorder()->snapshot();
    router.pointerUp(at);
    world.stepFrames(30);
    yawAfter = views.front()->yaw();
    last = world.frame();
    s.session().quit();
  }
  EXPECT_NE(yawAfter, yawBefore) << "the drags turned the view";

  const Replayed report = replayHere(midFrame.bytes);
  EXPECT_FALSE(report.result.desync) << report.output;
  EXPECT_GE(report.result.checked, 2u);
  EXPECT_EQ(report.result.endHash, stateMidFrame) << "the report's replay stops where the report was made";

  EXPECT_FALSE(filled.complete);
  auto reader = app::replay::Reader::open(filled.bytes, &why);
  ASSERT_TRUE(reader) << why;
  std::vector<app::replay::Kind> kinds;
  for (app::replay::Record r; reader->next(r);) kinds.push_back(r.kind);
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds.back(), app::replay::Kind::End);
  EXPECT_EQ(kinds[kinds.size() - 2], app::replay::Kind::PointerMove) << "the copy stopped inside a drag's run";
  const Replayed copy = replayHere(filled.bytes);
  EXPECT_FALSE(copy.result.desync) << copy.output;
  EXPECT_EQ(copy.result.frames, filled.frames);

  const Replayed whole = replayHere(slurp(config.recordFile));
  EXPECT_FALSE(whole.result.desync) << whole.output;
  EXPECT_TRUE(whole.result.ended);
  EXPECT_EQ(whole.result.frames, last);
  EXPECT_EQ(whole.result.missedActions, 0u) << whole.output;
}

// A recording takes from the store only the keys the game reads; a key the game writes that is not among them
// would start a replay without it. So every key the game writes, in the settings, buying and choosing an officer,
// and playing levels, must be one (a new key goes into app::isGameKey).
TEST(Replay, EveryKeyTheGameWritesIsOneARecordingTakes) {
  testing_support::TempDir dir;
  {
    app::Session session(configFor(dir.path(), 600));
    session.start();
    app::AutoplayOptions bot;
    bot.levels = 2;
    app::Autoplay autoplay(session, bot);
    std::ostringstream report;
    EXPECT_TRUE(autoplay.playCampaign(report)) << report.str();
    session.quit();
  }
  storePrefs(dir.path(), {{"TotalCoinsEarned", 100000}});  // enough for any officer
  Scripted s(configFor(dir.path(), 600));
  s.ask({{"op", "waitfor"}, {"active", "MainMenuCanvas"}});
  s.ask({{"op", "wait"}, {"seconds", 3.5}});
  for (const json& r : {json{{"op", "click"}, {"target", "SettingsBtn"}}, json{{"op", "wait"}, {"seconds", 1}},
                        json{{"op", "set"}, {"target", "SoundSlider"}, {"value", 0.3}},
                        json{{"op", "set"}, {"target", "MusicSlider"}, {"value", 0.4}},
                        json{{"op", "click"}, {"target", "BackBtn"}}, json{{"op", "wait"}, {"seconds", 4}},
                        json{{"op", "click"}, {"target", "CharacterSelectionBtn"}}, json{{"op", "wait"}, {"seconds", 4}},
                        json{{"op", "click"}, {"target", "RightBtn"}}, json{{"op", "step"}, {"frames", 30}},
                        json{{"op", "click"}, {"target", "UnlockCharacterBtn"}}, json{{"op", "step"}, {"frames", 30}},
                        json{{"op", "click"}, {"target", "SelectBtn"}}, json{{"op", "step"}, {"frames", 30}}})
    EXPECT_EQ(s.ask(r)["ok"], true) << r;
  s.session().quit();
  std::vector<std::string> keys;
  for (const auto& e : s.session().prefs().entries()) keys.push_back(e.key);
  for (const char* written : {"SoundLevel", "MusicLevel", "UnlockedLevel", "TotalCoinsEarned", "consetGDPR",
                              "FirstTimeEntry", "SelectedCharacter", "UnlockedCharacter1"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), written), keys.end()) << written << " was not written";
  for (const std::string& key : keys) EXPECT_TRUE(app::isGameKey(key)) << key;
  EXPECT_FALSE(app::isGameKey("UnlockedCharacter"));
  EXPECT_FALSE(app::isGameKey("UnlockedCharacter1x"));
  EXPECT_FALSE(app::isGameKey("SoundLevel2"));
}

// --- the binary

struct ProcessRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs the checkpoint binary with these arguments (no shell), `input` on its standard input.
ProcessRun runCheckpoint(const testing_support::TempDir& dir, const std::vector<std::string>& args,
                  const std::string& input = "") {
  const auto in = dir.path() / "stdin.txt", out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  spit(in, input);
  std::vector<std::string> all{CHECKPOINT_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ProcessRun r;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

std::vector<std::string> hashLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream s(out);
  for (std::string line; std::getline(s, line);)
    if (line.rfind("frame ", 0) == 0 || line.rfind("end frame ", 0) == 0) lines.push_back(line);
  return lines;
}

// The bot's whole campaign with deliberate mistakes and the ads answering by themselves, recorded by the command,
// replays twice to the same hashes, all of them the recorded ones.
TEST(ReplayCli, TheBotsWholeCampaignWithMistakesAndAdsReplaysToTheSameHashesEveryTime) {
  testing_support::TempDir dir;
  const std::string file = (dir.path() / "campaign.ckr").string();
  const ProcessRun played = runCheckpoint(dir, {"--headless", "--autoplay", "--mistakes", "0.2", "--seed", "11", "--record", file});
  ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
  EXPECT_NE(played.out.find("level 10: completed"), std::string::npos) << played.out;
  const ProcessRun first = runCheckpoint(dir, {"--headless", "--replay", file});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(first.out, m, std::regex("replay: all ([0-9]+) recorded hashes equal"))) << first.out;
  EXPECT_GT(std::stoi(m[1]), 40) << "a hash every twenty seconds over more than ten minutes of play";
  EXPECT_NE(first.out.find("replaying: checkpoint --headless --autoplay --levels 10 --runs 1 --mistakes 0.2 --seed 11"),
            std::string::npos)
      << first.out;
  const ProcessRun second = runCheckpoint(dir, {"--headless", "--replay", file});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(hashLines(second.out), hashLines(first.out));
  EXPECT_GT(hashLines(first.out).size(), 40u);
}

// Another format version, other level files, and what is no recording at all: refused with exit code 2 and the
// reason, before anything is played.
TEST(ReplayCli, WhatCannotBeReplayedIsRefusedSayingWhich) {
  testing_support::TempDir dir;
  std::string bytes;
  {
    Scripted s(configFor(dir.path()));
    s.ask({{"op", "step"}, {"frames", 10}});
    bytes = s.finish();
  }
  struct Case {
    const char* name;
    std::string bytes;
    std::string says;
  };
  std::string otherVersion = bytes;
  otherVersion[4] = char(app::replay::kFormatVersion + 1);
  const std::vector<Case> cases{
      {"another version", otherVersion,
       "it is a recording in format version " + std::to_string(app::replay::kFormatVersion + 1) +
           "; this game reads format version " + std::to_string(app::replay::kFormatVersion)},
      {"a level changed", withHeader(bytes,
                                     [](app::replay::Header& h) {
                                       for (auto& f : h.levelFiles)
                                         if (f.name == "level03.json") f.digest ^= 1;
                                     }),
       "it was recorded with other level files (level03.json differs)"},
      {"a level more and one fewer", withHeader(bytes,
                                                [](app::replay::Header& h) {
                                                  h.levelFiles.erase(h.levelFiles.begin() + 1);
                                                  h.levelFiles.push_back({"level11.json", 5});
                                                }),
       "level11.json is missing here, level01.json was not there"},
      {"no recording", "{\"summary\":\"no\"}", "it is neither a Checkpoint recording nor a user report"},
      {"a report without one", R"({"product":"Checkpoint","log":[]})", "the user report carries no recording"},
  };
  for (const Case& c : cases) {
    const auto file = dir.path() / "mutated.ckr";
    spit(file, c.bytes);
    const ProcessRun r = runCheckpoint(dir, {"--headless", "--replay", file.string()});
    EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.name << ": " << r.out;
  }
}

// A game killed in play: its file holds every input up to the frame before the kill, and replays to it.
TEST(ReplayCli, AKilledGamesRecordingReplaysUpToItsLastFrames) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "killed.ckr";
  std::uint64_t lastFrame = 0;
  {
    testing_support::GameProcess game(CHECKPOINT_BINARY,
                                      {"--headless", "--control", "--data-dir", (dir.path() / "data").string(),
                                       "--record", file.string()},
                                      dir.path() / "game-stderr.txt");
    ASSERT_TRUE(game.started());
    for (const char* request : {R"({"op":"waitfor","active":"MainMenuCanvas"})", R"({"op":"dialog","button":"Ok"})",
                                R"({"op":"wait","seconds":3.5})", R"({"op":"click","target":"PlayBtn"})",
                                R"({"op":"step","frames":1})", R"({"op":"click","target":"Level1"})",
                                R"({"op":"step","frames":200})"}) {
      const std::string reply = game.request(request);
      ASSERT_FALSE(reply.empty()) << request << "\n" << slurp(dir.path() / "game-stderr.txt");
      if (json::parse(reply).contains("frame")) lastFrame = json::parse(reply)["frame"];
    }
    ASSERT_EQ(kill(game.pid(), SIGKILL), 0);
    EXPECT_EQ(game.finish(), -1);
  }
  const ProcessRun r = runCheckpoint(dir, {"--headless", "--replay", file.string()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("replay: the recording has no end record (its game was killed?)"), std::string::npos) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("end frame ([0-9]+) hash"))) << r.out;
  const std::uint64_t reached = std::stoull(m[1]);
  EXPECT_LE(reached, lastFrame);
  EXPECT_GE(reached + app::SessionRecorder::kMarkEvery, lastFrame) << "at most a second of frames lost";
  EXPECT_NE(r.out.find("replay: all "), std::string::npos) << r.out;
}

// --until-frame stops there and hands the game to the automation interface: replies on standard output, the
// replay's own lines on standard error.
TEST(ReplayCli, UntilFrameLeavesTheGameUnderControlThere) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "menu.ckr";
  spit(file, recordToLevelSelection(dir.path() / "data"));
  const ProcessRun r = runCheckpoint(dir, {"--headless", "--replay", file.string(), "--until-frame", "300"},
                              "{\"op\":\"state\"}\n{\"op\":\"step\",\"frames\":2}\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  std::string state, step, more;
  ASSERT_TRUE(std::getline(lines, state)) << r.out << r.err;
  ASSERT_TRUE(std::getline(lines, step));
  EXPECT_FALSE(std::getline(lines, more)) << "nothing but the replies on standard output";
  EXPECT_EQ(json::parse(state)["frame"], 300);
  EXPECT_EQ(json::parse(state)["state"], "LevelSelection") << "Play was pressed at frame 271";
  EXPECT_EQ(json::parse(step)["frame"], 302);
  EXPECT_NE(r.err.find("replay: stopped at frame 300"), std::string::npos) << r.err;
}

TEST(ReplayCli, RecordingAndReplayOptionsThatCannotGoTogetherAreRefused) {
  testing_support::TempDir dir;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--replay", "x.ckr"},
                                             {"--headless", "--replay", "x", "--record", "y"},
                                             {"--headless", "--until-frame", "5"},
                                             {"--headless", "--hash-every", "60"},
                                             {"--headless", "--autoplay", "--style", "all", "--record", "y"},
                                             {"--headless", "--replay", "x", "--hash-every", "0"}}) {
    const ProcessRun r = runCheckpoint(dir, args);
    EXPECT_EQ(r.exitCode, 2) << args[1] << " " << r.err;
  }
  const ProcessRun unwritable = runCheckpoint(
      dir, {"--headless", "--control", "--data-dir", (dir.path() / "d").string(), "--record",
            (dir.path() / "no-such-folder" / "f.ckr").string()});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("cannot write the recording"), std::string::npos) << unwritable.err;
}

}  // namespace
