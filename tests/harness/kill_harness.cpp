#include "harness/kill_harness.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <variant>

#include "ads/AdsManager.h"
#include "common/game_process.h"
#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "content/economy.h"
#include "core/GameConstants.h"
#include "core/StoreManager.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "screens/CharacterSelectionUIHandler.h"

namespace harness {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Value = std::variant<int32_t, float>;
using Stored = std::map<std::string, Value>;
using game::GameConstants;

const std::string& kCoins = game::StoreManager::TotalCoinsKey;
const std::string& kUnlocked = GameConstants::LevelsUnlockedPrefs;
const std::string& kFirstRun = GameConstants::FirstTimeEntry;
const std::string& kConsent = game::AdsManager::ConsentKey;
const std::string& kSound = GameConstants::SoundPrefs;
const std::string& kMusic = GameConstants::MusicPrefs;
const std::string& kSelected = game::CharacterSelectionUIHandler::SelectedKey;
std::string officerKey(int k) { return game::CharacterSelectionUIHandler::UnlockKey(k); }
int officerCount() { return int(content::kCostOfProduct.size()); }

// What the game reads for a key it has not stored: the volumes are full, one level is open, the rest is 0. Two
// states are compared through this, so that a key never written and a key written with its default are alike.
Value defaultOf(const std::string& key) {
  if (key == kSound || key == kMusic) return 1.0f;
  if (key == kUnlocked) return int32_t(1);
  return int32_t(0);
}
Value valueOf(const Stored& s, const std::string& key) {
  const auto it = s.find(key);
  return it == s.end() ? defaultOf(key) : it->second;
}
int intOf(const Stored& s, const std::string& key) {
  const Value v = valueOf(s, key);
  return std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : INT_MIN;
}
float floatOf(const Stored& s, const std::string& key) {
  const Value v = valueOf(s, key);
  return std::holds_alternative<float>(v) ? std::get<float>(v) : -1.0f;
}
std::string show(const Value& v) {
  if (std::holds_alternative<int32_t>(v)) return std::to_string(std::get<int32_t>(v));
  std::ostringstream out;
  out << std::get<float>(v) << 'f';
  return out.str();
}

// The keys whose values differ between two states (ignoring some), as "KEY A -> B, ...".
std::string differences(const Stored& a, const Stored& b, const std::set<std::string>& ignoring = {}) {
  std::set<std::string> keys;
  for (const auto& [k, v] : a) keys.insert(k);
  for (const auto& [k, v] : b) keys.insert(k);
  std::string out;
  for (const std::string& k : keys) {
    if (ignoring.count(k) || valueOf(a, k) == valueOf(b, k)) continue;
    out += (out.empty() ? "" : ", ") + k + " " + show(valueOf(a, k)) + " -> " + show(valueOf(b, k));
  }
  return out;
}
Stored applied(Stored s, const Stored& writes) {
  for (const auto& [k, v] : writes) s[k] = v;
  return s;
}

// One report line of the bot: the acknowledgement of one play.
struct Ack {
  int level = 0;
  std::string result;
  int coins = 0;
};
std::optional<Ack> parseLevelLine(const std::string& line) {
  static const std::regex kLine(
      R"(^level (\d+)(?: run \d+| catch-up)?: (completed|failed|stuck)  decisions \d+  wrong \d+  time [0-9.]+ s  coins (-?\d+)  ads \d+)");
  std::smatch m;
  if (!std::regex_search(line, m, kLine)) return std::nullopt;
  return Ack{std::stoi(m[1]), m[2], std::stoi(m[3])};
}

std::vector<std::string> linesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Thrown out of a player's script when its kill has landed.
struct Killed {};
// Thrown out of a player's script when it cannot go on (the finding is made).
struct Stopped {};

class KillRun {
 public:
  KillRun(const KillOptions& options, Report& report)
      : o_(options), report_(report), random_(options.seed * 0x9e3779b97f4a7c15ull + 17) {}

  void run() {
    std::error_code ec;
    fs::create_directories(o_.dataDir, ec);
    // A fresh directory stays fresh for the first launch: the harness creates no store of its own there.
    if (fs::exists(o_.dataDir / "preferences.db")) model_ = readStore("before the first launch").value_or(Stored{});
    BudgetClock clock(o_.budget);
    while (clock.another()) {
      round_ = clock.rounds();
      // The first launch (on what may be a fresh directory, so through the first-run grant) is killed during its
      // start-up; the second plays a whole campaign, whose wall time sets the range of the later kills.
      if (round_ == 1)
        bot(std::chrono::microseconds(uniform(0, 200000)));
      else if (round_ == 2)
        bot(std::nullopt);
      else if (uniform(0, 99) < 55)
        bot(std::chrono::microseconds(uniform(0, std::max<long>(1000, long(campaignSeconds_ * 1.1e6)))));
      else
        player();
      takeBackOfficers();
    }
    report_.rounds = clock.rounds();
    report_.seconds = clock.elapsed();
  }

 private:
  long uniform(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random_); }
  std::string launch() const { return "launch " + std::to_string(round_); }
  void trace(const std::string& line) {
    if (o_.trace) *o_.trace << launch() << ": " << line << std::endl;
  }

  // The store as the next launch opens it, checked to open clean; nothing when it could not be read. A copy of
  // the files is opened, so that the next launch meets them exactly as the kill left them (the open recovers the
  // write-ahead log and checkpoints it at its close).
  std::optional<Stored> readStore(const std::string& when) {
    engine::Log log;
    Stored out;
    testing_support::TempDir copy;
    std::error_code ec;
    for (const char* suffix : {"", "-wal"})
      if (const fs::path file = o_.dataDir / (std::string("preferences.db") + suffix); fs::exists(file, ec))
        fs::copy_file(file, copy.path() / file.filename(), ec);
    if (ec) {
      report_.find(when + ": the store could not be copied: " + ec.message());
      return std::nullopt;
    }
    {
      auto store = engine::PrefsStore::open(copy.path() / "preferences.db", log);
      if (!store->persistent()) report_.find(when + ": the store did not open as a file; it runs on memory");
      for (const engine::PrefEntry& e : store->entries()) out[e.key] = e.value;
    }
    for (const std::string& line : testing_support::errorLines(log))
      report_.find(when + ": opening the store logged an error: " + line);
    for (const std::string& line : testing_support::warningLines(log))
      report_.find(when + ": opening the store logged a warning: " + line);
    for (const auto& entry : fs::directory_iterator(o_.dataDir, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".damaged-") != std::string::npos && setAside_.insert(name).second)
        report_.find(when + ": a store was set aside as " + name);
    }
    return out;
  }

  // --- the bot

  void bot(std::optional<std::chrono::microseconds> killAfter) {
    report_.count("bot launches");
    const Stored before = model_;
    const bool granted = intOf(before, kFirstRun) == 1;
    const int coinsBefore = intOf(before, kCoins);
    const int unlockedBefore = intOf(before, kUnlocked);
    testing_support::TempDir scratch;
    const fs::path errors = scratch.path() / "stderr.txt";
    const std::string seed = std::to_string(random_() >> 1);
    std::ostringstream mistakes;
    mistakes << o_.mistakes;
    testing_support::GameProcess game(o_.binary,
                                      {"--headless", "--autoplay", "--levels", std::to_string(o_.levels), "--mistakes",
                                       mistakes.str(), "--seed", seed, "--data-dir", o_.dataDir.string()},
                                      errors);
    if (!game.started()) {
      report_.find(launch() + ": the bot could not be started");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + killAfter.value_or(std::chrono::minutes(15));
    std::vector<Ack> acks;
    const auto take = [&](const std::string& line) {
      if (auto ack = parseLevelLine(line)) acks.push_back(*ack);
    };
    while (!game.outputEnded()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      if (auto line = game.readLine(int(left.count()))) take(*line);
    }
    std::optional<int> status = game.outputEnded() ? game.waitFor(60000) : std::optional<int>(game.killNow());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    while (auto line = game.readLine(0)) take(*line);  // what it wrote before it died
    if (!status) {
      report_.find(launch() + ": the bot closed its output but did not end within a minute");
      status = game.killNow();
    }
    const bool killed = WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
    if (killed) {
      report_.count("kills");
    } else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
      report_.find(launch() + ": the bot ended with " + describeStatus(*status) + ": " + tailOf(errors));
    } else if (!killAfter) {
      campaignSeconds_ = seconds;
      report_.notes.push_back("a whole campaign of " + std::to_string(acks.size()) + " plays took " +
                              std::to_string(int(seconds * 1000)) + " ms of wall time");
    }
    report_.count("plays acknowledged", long(acks.size()));

    // Every acknowledged play paid once: each balance is the one before plus what that play pays.
    int balance = granted ? coinsBefore : coinsBefore + firstRunGrant();
    std::set<int> won;
    for (const Ack& ack : acks) {
      const int expected = balance + payOf(ack.level, ack.result);
      if (ack.coins != expected)
        report_.find(launch() + ": level " + std::to_string(ack.level) + " " + ack.result + " paid " +
                     std::to_string(ack.coins - balance) + " (" + std::to_string(balance) + " -> " +
                     std::to_string(ack.coins) + "), it pays " + std::to_string(payOf(ack.level, ack.result)));
      balance = ack.coins;
      if (ack.result == "completed") won.insert(ack.level);
    }

    const std::optional<Stored> read = readStore(launch() + (killed ? " killed" : " ended"));
    if (!read) return;
    const Stored& after = *read;
    // The play in progress at the kill, whose result may have landed unacknowledged.
    std::optional<int> pending;
    if (killed) {
      if (acks.empty())
        pending = 1;
      else if (acks.back().result == "completed" && acks.back().level < o_.levels)
        pending = acks.back().level + 1;
      else if (acks.back().result == "failed")
        pending = acks.back().level;  // its replay, or the catch-up play without mistakes
    }
    const int coins = intOf(after, kCoins);
    const bool grantLanded = intOf(after, kFirstRun) == 1;
    bool pendingWon = false;
    std::string what;
    if (!granted && acks.empty() && !grantLanded) {
      if (coins != coinsBefore)
        report_.find(launch() + ": the first-run flag is not stored, yet the balance is " + std::to_string(coins) +
                     " (was " + std::to_string(coinsBefore) + ")");
      what = "killed before the first-run grant";
    } else if (!grantLanded) {
      report_.find(launch() + ": the first-run flag is lost (" + kFirstRun + " " + show(valueOf(after, kFirstRun)) +
                   ")");
    } else {
      pendingWon = pending && coins == balance + payOf(*pending, "completed");
      const bool pendingLost = pending && coins == balance + payOf(*pending, "failed");
      if (coins == balance) {
        what = "as acknowledged";
      } else if (pendingWon || pendingLost) {
        what = "level " + std::to_string(*pending) + (pendingWon ? " won" : " lost") + " landed unacknowledged";
        report_.count("bot kills after an unacknowledged result");
      } else {
        report_.find(
            launch() + ": the balance is " + std::to_string(coins) + " after the kill, acknowledged " +
            std::to_string(balance) +
            (pending ? " with level " + std::to_string(*pending) + " in play" : std::string(" with nothing in play")));
      }
    }

    // The unlocks: every landed win opens the level after it, in the same transaction as its reward, and nothing
    // else opens a level. Finishing level 10 with Next carries the count to 11, as the game has it.
    if (pendingWon) won.insert(*pending);
    const int unlocked = intOf(after, kUnlocked);
    const int lowest = won.empty() ? unlockedBefore : std::max(unlockedBefore, std::min(*won.rbegin() + 1, 10));
    const int highest = won.empty() ? unlockedBefore : std::max(unlockedBefore, *won.rbegin() + 1);
    if (unlocked < lowest || unlocked > highest)
      report_.find(launch() + ": " + kUnlocked + " is " + std::to_string(unlocked) + ", the landed wins (" +
                   (won.empty() ? std::string("none") : "up to level " + std::to_string(*won.rbegin())) + ") give " +
                   std::to_string(lowest) + (highest > lowest ? " or " + std::to_string(highest) : "") + " (was " +
                   std::to_string(unlockedBefore) + ")");

    // Nothing else changes under the bot, but the consent it gives.
    if (const std::string other = differences(before, after, {kCoins, kUnlocked, kFirstRun, kConsent}); !other.empty())
      report_.find(launch() + ": keys the bot does not write changed: " + other);
    if (intOf(before, kConsent) == 1 && intOf(after, kConsent) != 1) report_.find(launch() + ": the consent is lost");
    trace(std::string("bot, ") + (killed ? "killed" : "ended") + " after " + std::to_string(int(seconds * 1000)) +
          " ms, " + std::to_string(acks.size()) + " plays acknowledged; store: coins " + std::to_string(coins) +
          ", unlocked " + std::to_string(unlocked) + (what.empty() ? "" : " (" + what + ")"));
    model_ = after;
  }

  // --- a player on the automation interface

  class Player {
   public:
    Player(KillRun& run, testing_support::GameProcess& game, long killAt)
        : run_(run), game_(game), killAt_(killAt), acked_(run.model_) {}

    // Sends the request; on its reply (refused or not) its writes count as acknowledged. The kill lands within
    // 1.5 ms after the request numbered killAt is sent, with its writes in flight.
    json ask(const json& request, const Stored& writes = {}) {
      if (requests_++ == killAt_) {
        game_.send(request.dump() + "\n");
        std::this_thread::sleep_for(std::chrono::microseconds(run_.uniform(0, 1500)));
        status_ = game_.killNow();
        pending_ = writes;
        throw Killed{};
      }
      const std::string reply = game_.request(request.dump());
      const json r = json::parse(reply, nullptr, false);
      if (reply.empty() || r.is_discarded() || !r.is_object()) {
        run_.report_.find(run_.launch() + ": " + request.dump() + " got " +
                          (reply.empty() ? std::string("no reply") : "the reply " + printable(reply)));
        throw Stopped{};
      }
      acked_ = applied(acked_, writes);
      return r;
    }
    // The same, for a request the script relies on: a refusal is a finding.
    json must(const json& request, const Stored& writes = {}) {
      json r = ask(request, writes);
      if (r.value("ok", false) != true) {
        run_.report_.find(run_.launch() + ": " + request.dump() + " was refused: " + r.dump());
        throw Stopped{};
      }
      return r;
    }
    json click(const char* target, const Stored& writes = {}) {
      return must({{"op", "click"}, {"target", target}}, writes);
    }
    void frames(int n) { must({{"op", "step"}, {"frames", n}}); }

    void play() {
      must({{"op", "waitfor"}, {"active", "MainMenuCanvas"}, {"timeout", 30}});
      must({{"op", "wait"}, {"seconds", 3.5}});  // the loading screen's cover
      const json state = must({{"op", "state"}});
      if (state.value("coins", INT_MIN) != intOf(acked_, kCoins))
        run_.report_.find(run_.launch() + ": the game shows " + state["coins"].dump() + " coins, the store holds " +
                          std::to_string(intOf(acked_, kCoins)));
      if (!state["dialogs"].empty()) must({{"op", "dialog"}, {"button", "Ok"}}, {{kConsent, int32_t(1)}});
      for (long actions = run_.uniform(1, 4); actions > 0; --actions) run_.uniform(0, 1) ? settings() : officer();
      must({{"op", "quit"}});
      status_ = game_.waitFor(60000);
    }

    void settings() {
      click("SettingsBtn");
      frames(2);  // the screen's first frame shows the stored volumes
      for (const auto& [key, slider] : {std::pair{kSound, "SoundSlider"}, std::pair{kMusic, "MusicSlider"}}) {
        const long pick = run_.uniform(0, 5);
        const float value = pick == 0 ? 0.0f : pick == 1 ? 1.0f : float(run_.uniform(1, 999)) / 1000.0f;
        Stored writes;
        if (value != floatOf(acked_, key)) writes[key] = value;  // a slider set to what it holds raises nothing
        const json r = must({{"op", "set"}, {"target", slider}, {"value", value}}, writes);
        if (float(r.value("value", -1.0)) != value)
          run_.report_.find(run_.launch() + ": " + slider + " holds " + r["value"].dump() + " after being set to " +
                            std::to_string(value));
        run_.report_.count("volumes set");
      }
      click("BackBtn");
      frames(2);
    }

    void officer() {
      click("CharacterSelectionBtn");
      frames(2);
      const int k = int(run_.uniform(1, officerCount() - 1));
      for (int i = 0; i < k; ++i) click("RightBtn");
      const json shown = must({{"op", "active"}, {"names", {"UnlockCharacterBtn", "SelectBtn"}}});
      bool owned = intOf(acked_, officerKey(k)) == 1;
      if (shown["active"].value("SelectBtn", !owned) != owned ||
          shown["active"].value("UnlockCharacterBtn", owned) == owned)
        run_.report_.find(run_.launch() + ": officer " + std::to_string(k) + " is shown " +
                          (owned ? "for sale" : "as bought") + ", the store says " + (owned ? "bought" : "not bought"));
      const int price = content::kCostOfProduct[size_t(k)];
      const int coins = intOf(acked_, kCoins);
      if (!owned && coins >= price) {
        click("UnlockCharacterBtn", {{kCoins, int32_t(coins - price)}, {officerKey(k), int32_t(1)}});
        run_.report_.count("officers bought");
        owned = true;
      }
      if (owned && run_.uniform(0, 9) < 7) {
        click("SelectBtn", {{kSelected, int32_t(k)}});
        run_.report_.count("officers selected");
      } else {
        click("BackBtn");
      }
      frames(2);
    }

    KillRun& run_;
    testing_support::GameProcess& game_;
    long killAt_;
    long requests_ = 0;
    Stored acked_;
    Stored pending_;
    std::optional<int> status_;
  };

  void player() {
    report_.count("player launches");
    testing_support::TempDir scratch;
    const fs::path errors = scratch.path() / "stderr.txt";
    testing_support::GameProcess game(o_.binary, {"--headless", "--control", "--data-dir", o_.dataDir.string()},
                                      errors);
    if (!game.started()) {
      report_.find(launch() + ": the game could not be started");
      return;
    }
    // Some launches run their whole script and quit (the kill index lies past its end).
    Player p(*this, game, uniform(0, 34));
    bool killed = false;
    try {
      p.play();
    } catch (const Killed&) {
      killed = true;
      report_.count("kills");
    } catch (const Stopped&) {
      p.status_ = game.killNow();
      report_.find(launch() + ": the game's standard error ends: " + tailOf(errors));
    }
    if (!p.status_) {
      report_.find(launch() + ": the game did not end within a minute of its quit");
      p.status_ = game.killNow();
    } else if (!killed && (!WIFEXITED(*p.status_) || WEXITSTATUS(*p.status_) != 0)) {
      report_.find(launch() + ": the game ended with " + describeStatus(*p.status_) + ": " + tailOf(errors));
    }
    // The game's own start on what the last kill left: no store set aside, no error about it.
    for (const std::string& line : linesOf(errors))
      if ((line.rfind("[error] Preferences", 0) == 0 || line.rfind("[warning] Preferences", 0) == 0) ||
          line.find(".damaged-") != std::string::npos)
        report_.find(launch() + ": the game said at its start: " + printable(line, 300));
    const std::optional<Stored> read = readStore(launch() + (killed ? " killed" : " quit"));
    if (!read) return;
    const Stored& after = *read;
    const Stored whole = applied(p.acked_, p.pending_);
    std::string what = "as acknowledged";
    if (differences(p.acked_, after).empty()) {
    } else if (!p.pending_.empty() && differences(whole, after).empty()) {
      what = "the request in flight landed whole";
      report_.count("player kills after an unacknowledged write");
    } else {
      report_.find(launch() + ": the store differs from what was acknowledged: " + differences(p.acked_, after) +
                   (p.pending_.empty() ? std::string(" (nothing in flight)")
                                       : " (in flight: " + differences(p.acked_, whole) + ")"));
    }
    trace(std::string("player, ") + (killed ? "killed" : "quit") + " after " + std::to_string(p.requests_) +
          " requests; store " + what + (p.pending_.empty() ? "" : "; in flight: " + differences(p.acked_, whole)));
    model_ = after;
  }

  // Once every officer is owned, the harness sells them back (the game is not running), so that the next launches
  // buy again.
  void takeBackOfficers() {
    for (int k = 1; k < officerCount(); ++k)
      if (intOf(model_, officerKey(k)) != 1) return;
    {
      engine::Log log;
      auto store = engine::PrefsStore::open(o_.dataDir / "preferences.db", log);
      auto sale = store->transaction();
      for (int k = 1; k < officerCount(); ++k) store->setInt(officerKey(k), 0);
      store->setInt(kSelected, 0);
      if (!sale.commit()) report_.find(launch() + ": the harness could not take the officers back");
    }
    report_.count("officers taken back");
    model_ = readStore(launch() + ", the officers taken back").value_or(model_);
  }

  const KillOptions& o_;
  Report& report_;
  std::mt19937_64 random_;
  Stored model_;  // the store as last read back: what the next launch must keep
  double campaignSeconds_ = 0.5;
  int round_ = 0;
  std::set<std::string> setAside_;
};

}  // namespace

Report killHarness(const KillOptions& options) {
  Report report;
  report.harness = "kill";
  KillRun(options, report).run();
  return report;
}

}  // namespace harness
