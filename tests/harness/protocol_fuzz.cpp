#include "harness/protocol_fuzz.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>

#include "app/automation.h"
#include "common/game_process.h"
#include "common/temp_dir.h"

namespace harness {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The names requests use, as the game's scenes have them: enough of the real ones that the fuzzed clicks walk
// through the menus, into levels and their result screens.
const std::vector<std::string> kButtons = {"PlayBtn",          "Level1",        "Level2",
                                           "Level3",           "NextBtn",       "LevelCompleteMenu/DialougRef/NextBtn",
                                           "RestartBtn",       "HomeBtn",       "PauseBtn",
                                           "ResumeBtn",        "PassBtn",       "ArrestBtn",
                                           "TableBtn",         "ScanArrestBtn", "DocScanBtn",
                                           "CarControllerBtn", "SettingsBtn",   "BackBtn",
                                           "ShopBtn",          "RewardedBtn",   "CharacterSelectionBtn",
                                           "LeftBtn",          "RightBtn",      "UnlockCharacterBtn",
                                           "SelectBtn",        "OkBtn",         "RateUsBtn",
                                           "MoreAppsBtn",      "SoundOnBtn",    "UnlockLevelBtn"};
const std::vector<std::string> kObjects = {"MainMenuCanvas",    "GameplayCanvas", "LevelSelection", "PauseMenu",
                                           "LevelCompleteMenu", "LevelFailMenu",  "Passenger1",     "PlayerView",
                                           "Loading-Screen",    "RedLight",       "GreenDoor",      "objectiveText"};
const std::vector<std::string> kWidgets = {"SoundSlider", "MusicSlider", "PostProcessingToggle",
                                           "GraphicsSettingsDropDown"};
const std::vector<std::string> kDialogButtons = {"Ok", "Terms and Conditions", "Yes", "No", "Later", "Rate Now"};
const std::vector<std::string> kAdmobEvents = {
    "interstitial-loaded", "interstitial-failed", "banner-loaded", "banner-failed",
    "rewarded-loaded",     "rewarded-earned",     "closed"};

// A value that goes into a request's text as it is: JSON or not, a number no double holds, a nesting far deeper
// than any request.
struct Hostile {
  std::string text;
  double number = NAN;  // what it runs as a frame count or a time, when it is a number the interface takes
};

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<Hostile> hostileValues() {
  std::vector<Hostile> v = {{"null"},
                            {"true"},
                            {"false"},
                            {"0", 0},
                            {"-1", -1},
                            {"1.5", 1.5},
                            {"-0.0", 0},
                            {"216000", 216000},
                            {"216001", 216001},
                            {"3600", 3600},
                            {"3600.0001", 3600.0001},
                            {"4294967296", 4294967296.0},
                            {"4294967298", 4294967298.0},
                            {"18446744073709551615", 1.8e19},
                            {"18446744073709551616", 1.8e19},
                            {"-9223372036854775809", -9.2e18},
                            {"9007199254740993", 9.0e15},
                            {"1e308", 1e308},
                            {"-1e308", -1e308},
                            {"5e-324", 5e-324},
                            {"1e400"},
                            {"-1e400"},
                            {"1e-400", 0},
                            {"NaN"},
                            {"Infinity"},
                            {"-Infinity"},
                            {"0x10"},
                            {"01"},
                            {"1."},
                            {".5"},
                            {"+1"},
                            {"\"\""},
                            {"\"x\""},
                            {"\"1\""},
                            {"\"\\ud800\""},
                            {"\"\\u0000\""},
                            {"\"\\udfff\\ud800\""},
                            {"\"\xff\xfe\""},
                            {"\"\xc0\xaf\""},
                            {"\"\xed\xa0\x80\""},
                            {"\"\x01\x1b[2J\""},
                            {"\"\xe2\x80\xae\""},
                            {"[]"},
                            {"{}"},
                            {"[1,2]"},
                            {"{\"a\":1}"},
                            {"[null]"},
                            {"\"" + std::string(20000, 'x') + "\""},
                            {"\"" + repeat("\xc3\xa9", 5000) + "\""},
                            {repeat("[", 1000) + repeat("]", 1000)},
                            {repeat("[", 200000) + repeat("]", 200000)},
                            {repeat("{\"a\":", 50000) + "1" + repeat("}", 50000)},
                            {repeat("[", 300000)},
                            {"[" + repeat("1,", 50000) + "1]"}};
  return v;
}

// A request as its fields, each field's value as text, so that any text can stand in for a value.
struct Fields {
  std::vector<std::pair<std::string, std::string>> fields;  // key (raw text between the quotes), value text
  std::string text() const {
    std::string out = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) out += ',';
      out.append("\"").append(fields[i].first).append("\":").append(fields[i].second);
    }
    return out + "}";
  }
};
Fields fieldsOf(const json& request) {
  Fields f;
  for (auto it = request.begin(); it != request.end(); ++it) f.fields.emplace_back(it.key(), it.value().dump());
  return f;
}

class Generator {
 public:
  Generator(std::uint64_t seed, double maxGameSeconds) : random_(seed), maxGameSeconds_(maxGameSeconds) {}

  // What a state reply shows: its buttons are what the next clicks mostly aim at, so that the fuzzed session gets
  // past the screen it is on instead of clicking names that are not there.
  void observe(const json& reply) {
    if (!reply.contains("buttons") || !reply["buttons"].is_array()) return;
    onScreen_.clear();
    for (const json& b : reply["buttons"])
      if (b.is_string()) onScreen_.push_back(b.get<std::string>());
  }

  // A new launch of the game: half of them begin with the walk a player takes into a level (past the loading
  // screen and the consent, Play, a level button), so that the fuzzing reaches play as well as the menus.
  void newLaunch() {
    onScreen_.clear();
    walk_.clear();
    if (uniform(0, 1)) return;
    walk_ = {{{"op", "waitfor"}, {"active", "MainMenuCanvas"}, {"timeout", 30}},
             {{"op", "wait"}, {"seconds", 3.5}},
             {{"op", "dialog"}, {"button", "Ok"}},
             {{"op", "click"}, {"target", "PlayBtn"}},
             {{"op", "step"}, {"frames", 2}},
             {{"op", "click"}, {"target", "Level" + std::to_string(uniform(1, 3))}},
             {{"op", "wait"}, {"seconds", 5}},
             {{"op", "state"}}};
  }

  // The next line, without its newline; `blank` says whether the interface must skip it (no reply).
  std::string next(bool& blank) {
    blank = false;
    if (!walk_.empty()) {
      const json request = walk_.front();
      walk_.erase(walk_.begin());
      return request.dump();
    }
    const long pick = uniform(0, 99);
    if (pick < 40) return valid().dump();
    if (pick < 55) return withHostileValue();
    if (pick < 60) return withFieldsChanged();
    if (pick < 65) return withHostileOp();
    if (pick < 78) return bytesMutated(valid().dump());
    if (pick < 83) return garbage();
    if (pick < 87) return notAnObject();
    if (pick < 89) return veryLong();
    if (pick < 94) {
      blank = true;
      static const std::array<const char*, 6> kBlank = {"", " ", "\t", " \t  ", "\r", " \t\r"};
      return kBlank[size_t(uniform(0, kBlank.size() - 1))];
    }
    if (pick < 97) return R"({"op":"state","op":"step","frames":1})";
    // Line-ending and spacing variants of a request that must still be read as that request.
    const std::string request = valid().dump();
    return uniform(0, 1) ? request + "\r" : "\t  " + request + "  ";
  }

 private:
  long uniform(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random_); }
  template <class T>
  const T& oneOf(const std::vector<T>& v) {
    return v[size_t(uniform(0, long(v.size()) - 1))];
  }
  double upTo(double hi) { return std::min(hi, maxGameSeconds_) * double(uniform(0, 1000)) / 1000.0; }

  // A well-formed request. Clicks and state requests come most often: the clicks move the game through its
  // screens and levels, the state replies tell the next clicks what is on screen.
  json valid() {
    const long pick = uniform(0, 99);
    if (pick < 35) {
      if (!onScreen_.empty() && uniform(0, 3) != 0) return {{"op", "click"}, {"target", oneOf(onScreen_)}};
      return {{"op", "click"}, {"target", oneOf(kButtons)}};
    }
    if (pick < 47) return {{"op", "state"}};
    if (pick < 57) return {{"op", "step"}, {"frames", long(upTo(2.0) * 60)}};
    if (pick < 61) return {{"op", "wait"}, {"seconds", upTo(4.0)}};
    if (pick < 64) return {{"op", "waitfor"}, {"active", oneOf(kObjects)}, {"timeout", upTo(3.0)}};
    if (pick < 67) return {{"op", "key"}, {"key", "escape"}, {"action", oneOf<std::string>({"press", "down", "up"})}};
    if (pick < 70) return {{"op", oneOf<std::string>({"prefs", "tree", "sequences"})}};
    if (pick < 73) return {{"op", "active"}, {"names", {oneOf(kObjects), oneOf(kButtons)}}};
    if (pick < 77)
      return {{"op", "set"}, {"target", oneOf(kWidgets)}, {"value", oneOf<json>({0.25, 1, true, false, 2, 0})}};
    if (pick < 79) return {{"op", "network"}, {"reachable", uniform(0, 1) == 1}};
    if (pick < 84) {
      if (uniform(0, 1)) return {{"op", "dialog"}, {"dismiss", true}};
      return {{"op", "dialog"}, {"button", oneOf(kDialogButtons)}};
    }
    if (pick < 89) return {{"op", "look"}, {"target", oneOf(kObjects)}};
    if (pick < 93) return {{"op", "ad"}, {"network", "admob"}, {"event", oneOf(kAdmobEvents)}};
    if (pick < 97) {
      json r = {{"op", "ad"},
                {"network", "vidrix"},
                {"event", oneOf<std::string>({"ready", "start", "finish", "error"})},
                {"placement", oneOf<std::string>({"video", "rewardedVideo"})}};
      if (r["event"] == "finish") r["result"] = oneOf<std::string>({"failed", "skipped", "finished"});
      if (r["event"] == "error") r["message"] = "no fill";
      return r;
    }
    return {{"op", "screenshot"}, {"path", "/nonexistent-folder/shot.png"}};
  }

  // Whether this value in this field would run more game time than the harness allows.
  bool runsTooLong(const std::string& op, const std::string& key, const Hostile& value) const {
    if (std::isnan(value.number)) return false;
    if (op == "step" && key == "frames") return value.number > maxGameSeconds_ * 60;
    if ((op == "wait" && key == "seconds") || (op == "waitfor" && key == "timeout"))
      return value.number > maxGameSeconds_;
    return false;
  }

  std::string withHostileValue() {
    const json request = valid();
    Fields f = fieldsOf(request);
    auto& field = f.fields[size_t(uniform(0, long(f.fields.size()) - 1))];
    const std::string op = request["op"];
    Hostile value = oneOf(hostile_);
    while (runsTooLong(op, field.first, value)) value = oneOf(hostile_);
    field.second = value.text;
    return f.text();
  }

  std::string withFieldsChanged() {
    Fields f = fieldsOf(valid());
    if (f.fields.size() > 1 && uniform(0, 1)) {
      f.fields.erase(f.fields.begin() + uniform(1, long(f.fields.size()) - 1));
    } else {
      static const std::vector<std::string> kKeys = {"",     "op2",     "OP",      "frames", std::string(5000, 'k'),
                                                     "\xff", "\\u0000", "\x1b[31m"};
      f.fields.insert(f.fields.begin() + uniform(0, long(f.fields.size())), {oneOf(kKeys), oneOf(hostile_).text});
    }
    return f.text();
  }

  std::string withHostileOp() {
    Fields f = fieldsOf(valid());
    static const std::vector<std::string> kOps = {"\"STATE\"",        "\"stepx\"",          "\"\"", "\"quit \"",
                                                  "\"st\\u0000ate\"", "\"\xff\"",           "1",    "null",
                                                  "[\"state\"]",      "{\"op\":\"state\"}", "true", "\"\xc3\xa9tat\""};
    if (uniform(0, 3) == 0)
      f.fields.erase(f.fields.begin());  // no op at all
    else
      f.fields[0].second = oneOf(kOps);
    return f.text();
  }

  std::string bytesMutated(std::string line) {
    for (long edits = uniform(1, 4); edits > 0 && !line.empty(); --edits) {
      const size_t at = size_t(uniform(0, long(line.size()) - 1));
      switch (uniform(0, 4)) {
        case 0:
          line[at] = char(line[at] ^ (1 << uniform(0, 7)));
          break;
        case 1:
          line.erase(at, size_t(uniform(1, 6)));
          break;
        case 2:
          line.insert(at, 1, char(uniform(0, 255)));
          break;
        case 3:
          line.resize(at);  // cut short
          break;
        default:
          line.insert(at, line.substr(size_t(uniform(0, long(line.size()) - 1)), size_t(uniform(1, 12))));
      }
    }
    // Still one line: a newline byte would make two.
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
  }

  std::string garbage() {
    std::string line(size_t(uniform(1, 200)), ' ');
    for (char& c : line) {
      const long kind = uniform(0, 3);
      c = kind == 0 ? char(uniform(0, 31)) : kind == 1 ? char(uniform(128, 255)) : char(uniform(32, 126));
      if (c == '\n') c = '\t';
    }
    return line;
  }

  std::string notAnObject() {
    static const std::vector<std::string> kTexts = {"[]",
                                                    "\"state\"",
                                                    "42",
                                                    "null",
                                                    "[{\"op\":\"state\"}]",
                                                    "{",
                                                    "}",
                                                    "{\"op\":\"state\"} {\"op\":\"state\"}",
                                                    "{\"op\":\"state\"}x",
                                                    "\xef\xbb\xbf{\"op\":\"state\"}"};
    if (uniform(0, 4) == 0) return repeat("[", size_t(uniform(1, 500000)));
    return oneOf(kTexts);
  }

  // Past the limit (the rest is read and dropped), and a request padded to exactly the limit (which is read whole
  // and answered as the request it is).
  std::string veryLong() {
    const size_t limit = app::Automation::kMaxRequestBytes;
    switch (uniform(0, 3)) {
      case 0:
        return std::string(limit + size_t(uniform(1, 300000)), 'x');
      case 1:
        return "{\"op\":\"state\",\"pad\":\"" + std::string(limit, 'p') + "\"}";
      case 2: {
        const std::string request = R"({"op":"state"})";
        return request + std::string(limit - request.size(), ' ');
      }
      default:
        return repeat("[", limit + 10);
    }
  }

  std::mt19937_64 random_;
  double maxGameSeconds_;
  std::vector<Hostile> hostile_ = hostileValues();
  std::vector<std::string> onScreen_;
  std::vector<json> walk_;
};

// Blank as the interface reads lines: nothing but spaces and tabs, a carriage return at its end aside.
bool isBlank(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

const json kSentinel = {{"op", "active"}, {"names", {"harness-sentinel"}}};
const json kSentinelReply = {{"ok", true}, {"active", {{"harness-sentinel", false}}}};

class ProtocolRun {
 public:
  ProtocolRun(const ProtocolFuzzOptions& o, Report& r) : o_(o), report_(r), generator_(o.seed, o.maxGameSeconds) {}

  void run() {
    start();
    BudgetClock clock(o_.budget);
    while (clock.another() && game_) {
      line(clock.rounds());
      // A fresh launch now and then, so that the fuzzing starts again from the menus (a fuzzed session tends to
      // end up on one screen) and the end of input is tried many times.
      if (game_ && ++linesThisLaunch_ >= kLinesPerLaunch) {
        finishLaunch();
        start();
      }
    }
    if (game_) finishLaunch();
    report_.rounds = clock.rounds();
    report_.seconds = clock.elapsed();
  }

 private:
  static constexpr int kLinesPerLaunch = 400;

  // Still answering after all it was sent, and ends cleanly at the end of its input.
  void finishLaunch() {
    const std::string reply = game_->request(R"({"op":"state"})");
    const json r = json::parse(reply, nullptr, false);
    if (r.is_discarded() || r.value("ok", false) != true)
      report_.find("the final state request got " + (reply.empty() ? std::string("no reply") : printable(reply)));
    const int status = game_->finish();
    if (status != 0)
      report_.find("at the end of its input the game ended with exit code " + std::to_string(status) + ": " +
                   tailOf(errors_));
    game_.reset();
  }

  void start() {
    linesThisLaunch_ = 0;
    generator_.newLaunch();
    game_ = std::make_unique<testing_support::GameProcess>(
        o_.binary, std::vector<std::string>{"--headless", "--control", "--data-dir", (dir_.path() / "data").string()},
        errors_);
    if (!game_->started()) {
      report_.find("the game could not be started");
      game_.reset();
    }
    report_.count("launches");
  }

  // The game stopped answering after `line`: a quit it was asked for (exit 0) starts it again; anything else is a
  // finding.
  void ended(const std::string& line, const std::string& what) {
    std::optional<int> status = game_->waitFor(5000);
    if (!status) status = game_->killNow();
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) {
      report_.count("quits the fuzzed requests asked for");
      if (o_.trace) *o_.trace << "the game quit after " << printable(line) << "\n";
    } else {
      report_.find(what + " after the line " + printable(line) + "; the game " + describeStatus(*status) + ": " +
                   tailOf(errors_));
    }
    start();
  }

  void line(int round) {
    bool blank = false;
    const std::string line = generator_.next(blank);
    blank = blank || isBlank(line);  // a mutation can leave nothing, or only spaces
    report_.count(blank ? "blank lines" : "lines");
    if (line.size() > app::Automation::kMaxRequestBytes) report_.count("lines past the limit");
    if (!game_->send(line + "\n" + kSentinel.dump() + "\n")) return ended(line, "the request could not be written");
    if (o_.trace) *o_.trace << round << " > " << printable(line, 300) << '\n';
    constexpr int kPatienceMs = 120000;  // an hour of game time in a level under the sanitizers, with room to spare
    if (!blank) {
      const std::optional<std::string> reply = game_->readLine(kPatienceMs);
      if (!reply) return ended(line, game_->outputEnded() ? "no reply" : "no reply within 120 s");
      if (o_.trace) *o_.trace << round << " < " << printable(*reply, 300) << '\n';
      const json r = json::parse(*reply, nullptr, false);
      if (r == kSentinelReply) {
        report_.find("no reply to the line " + printable(line));
        return;
      }
      if (r.is_discarded() || !r.is_object() || !r.contains("ok") || !r["ok"].is_boolean()) {
        report_.find("the reply " + printable(*reply) + " to the line " + printable(line) +
                     " is not an object with ok");
      } else if (!r["ok"].get<bool>()) {
        report_.count("refused");
        if (!r.contains("error") || !r["error"].is_string() || r["error"].get<std::string>().empty())
          report_.find("the refusal " + printable(*reply) + " says nothing in error");
        else if (line.size() > app::Automation::kMaxRequestBytes &&
                 r["error"].get<std::string>().find("longer than") == std::string::npos)
          report_.find("a line of " + std::to_string(line.size()) + " bytes got " + printable(*reply));
      } else {
        report_.count("answered ok");
        // Where the fuzzed clicks have taken the game, from the state replies.
        if (r.contains("state") && r["state"].is_string())
          report_.count("state replies in " + r["state"].get<std::string>());
        generator_.observe(r);
      }
    }
    // Then the sentinel's reply, and nothing before it: anything else is a reply too many.
    for (int extra = 0;; ++extra) {
      const std::optional<std::string> next = game_->readLine(kPatienceMs);
      if (!next) return ended(line, "no reply to the sentinel");
      if (json::parse(*next, nullptr, false) == kSentinelReply) return;
      if (extra == 0)
        report_.find((blank ? "a reply to the blank line " : "a second reply to the line ") + printable(line) + ": " +
                     printable(*next));
      if (extra > 1000) {  // a game that answers without end is restarted
        game_->killNow();
        return start();
      }
    }
  }

  const ProtocolFuzzOptions& o_;
  Report& report_;
  Generator generator_;
  testing_support::TempDir dir_;
  fs::path errors_ = dir_.path() / "stderr.txt";
  std::unique_ptr<testing_support::GameProcess> game_;
  int linesThisLaunch_ = 0;
};

}  // namespace

Report protocolFuzz(const ProtocolFuzzOptions& options) {
  Report report;
  report.harness = "protocol-fuzz";
  ProtocolRun(options, report).run();
  return report;
}

}  // namespace harness
