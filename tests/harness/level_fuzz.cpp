/*
 * Fuzzes the level files: each round mutates one file in a temporary copy of the levels folder,
 * runs the real binary's validator over the whole folder and checks its exit code and fault lines
 * against each other. A level that the validator accepts may then be played by the bot in a forked
 * child, which reports the outcome through a pipe. The draws for files, kinds and mutations come
 * from one seeded engine, so adding or reordering a draw changes the rounds that follow it. The
 * mutated file is put back after its round, so the next validation starts from the original
 * folder.
 */
#include "harness/level_fuzz.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "app/autoplay.h"
#include "app/session.h"
#include "common/game_process.h"
#include "common/temp_dir.h"
#include "content/level_behaviours.h"
#include "content/level_format.h"
#include "content/level_loader.h"
#include "content/levels.h"
#include "core/GameConstants.h"

namespace harness {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// The temporary stream closes at the end of the statement, so the bytes are handed to the system
// before a validator process opens the file.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A key as a JSON pointer token (RFC 6901): "~" as "~0", "/" as "~1".
std::string escapedKey(const std::string& key) {
  std::string out;
  // One pass over the original characters, so the "~" that an escape brings in is not escaped
  // again: "a/b~" becomes "a~1b~0".
  for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return out;
}

// Every JSON pointer in `doc`, containers and leaves, with the kind of value there.
void pointers(const json& doc, const std::string& at, std::vector<std::pair<std::string, json::value_t>>& out) {
  // A container goes in before its children, so the first entry is the whole document with the
  // empty pointer; anyPointer counts on that order when it starts at index 1.
  out.emplace_back(at, doc.type());
  if (doc.is_object())
    for (auto it = doc.begin(); it != doc.end(); ++it) pointers(it.value(), at + "/" + escapedKey(it.key()), out);
  if (doc.is_array())
    for (size_t i = 0; i < doc.size(); ++i) pointers(doc[i], at + "/" + std::to_string(i), out);
}

// Stands in for a value while withRaw dumps the document. withRaw replaces its first quoted
// occurrence, so a level should not hold this string itself.
constexpr const char* kPlaceholder = "@@harness-value@@";

// Turns a level's text into a mutated text, one named kind at a time. Mutations that stay valid
// JSON edit the parsed tree; those that a tree could not hold are spliced into its dump as text.
// The engine is held by reference, shared with the caller, and must outlive the mutator.
class Mutator {
 public:
  explicit Mutator(std::mt19937_64& random) : random_(random) {}

  // `text` mutated as `kind` says; `file` is its name, `siblings` the folder's files.
  std::string mutate(const std::string& kind, const std::string& text, const std::vector<std::string>& siblings) {
    if (kind == "byte-flips") return flipped(text);
    // The length drawn is at most one less than the size, so at least one byte goes: a 10-byte
    // text keeps 0 to 9.
    if (kind == "truncation") return text.substr(0, size_t(uniform(0, long(text.size()) - 1)));
    // An earlier mutation broke the text, or nested it deeper than a walk of its tree (or nlohmann's dump, which
    // recurses) can go: bytes are all there is to change.
    if (content::nestingDepth(text) > 100) return flipped(text);
    // With exceptions off, a text the parser refuses gives a discarded value. That can be the
    // second mutation of a round, for instance after the first put in 1e400, which overflows a
    // double.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return flipped(text);
    if (kind == "deep-nesting") return withRaw(doc, anyPointer(doc), nested());
    if (kind == "huge-number")
      return withRaw(
          doc,
          pointerOf(doc, {json::value_t::number_integer, json::value_t::number_unsigned, json::value_t::number_float}),
          oneOf(kHugeNumbers));
    if (kind == "nudged-number") return nudged(doc);
    if (kind == "wrong-type") return withRaw(doc, anyPointer(doc), oneOf(kWrongTypes));
    if (kind == "text-characters") return withText(doc);
    if (kind == "key-characters") return withKey(doc);
    if (kind == "swapped-references") return swapped(doc);
    if (kind == "extends") return extending(doc, siblings);
    // A kind that matches no name above leaves the text as it was, and the round goes on with it;
    // the names must therefore agree with levelMutations().
    return text;
  }

 private:
  // Both ends are included, and lo must not exceed hi. The standard leaves the distribution's
  // algorithm open, so a seed repeats a run only with the same standard library.
  long uniform(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random_); }
  template <class T>
  const T& oneOf(const std::vector<T>& v) {
    // The list must not be empty. The result refers into it, so with a temporary list it has to be
    // used or copied within the same statement.
    return v[size_t(uniform(0, long(v.size()) - 1))];
  }

  // Makes one to eight changes without altering the length. The same byte can be hit twice, so a
  // later flip may undo an earlier one.
  std::string flipped(std::string text) {
    for (long n = uniform(1, 8); n > 0 && !text.empty(); --n) {
      const size_t at = size_t(uniform(0, long(text.size()) - 1));
      // Three times in four one bit is flipped; otherwise the byte is overwritten with a random
      // value.
      text[at] = uniform(0, 3) ? char(text[at] ^ (1 << uniform(0, 7))) : char(uniform(0, 255));
    }
    return text;
  }

  std::string anyPointer(const json& doc) {
    std::vector<std::pair<std::string, json::value_t>> all;
    pointers(doc, "", all);
    return all[size_t(uniform(1, long(all.size()) - 1))].first;  // not the whole document
  }
  // Picks among the values of the given kinds, but falls back on any pointer when the document has
  // none. Callers that need the kind must check it again, as nudged and withText do.
  std::string pointerOf(const json& doc, const std::set<json::value_t>& kinds) {
    std::vector<std::pair<std::string, json::value_t>> all;
    pointers(doc, "", all);
    std::vector<std::string> fit;
    for (const auto& [p, t] : all)
      if (kinds.count(t)) fit.push_back(p);
    return fit.empty() ? anyPointer(doc) : oneOf(fit);
  }

  // The document with the value at `pointer` replaced by `raw`, text that need not be JSON a parser takes.
  static std::string withRaw(json doc, const std::string& pointer, const std::string& raw) {
    // With raw text 1e400 for the value at /a, the dump first reads "a": "@@harness-value@@" and
    // then "a": 1e400. The tree itself never has to hold the raw value.
    doc[json::json_pointer(pointer)] = kPlaceholder;
    std::string text = doc.dump(2);
    const std::string quoted = std::string("\"") + kPlaceholder + "\"";
    // The search includes the quotes, so the raw text takes the place of the whole string value
    // instead of landing inside it.
    text.replace(text.find(quoted), quoted.size(), raw);
    return text;
  }

  std::string nested() {
    // Openers and closers balance, so the text is well-formed JSON at any depth: depth 8 with
    // brackets is eight "[", a 1, and eight "]". It is built as text because the deepest ones
    // would be too much for code that recurses over a tree.
    const size_t depth = size_t(oneOf<long>({8, 31, 32, 33, 64, 5000, 200000}));
    return uniform(0, 1) ? repeat("[", depth) + "1" + repeat("]", depth)
                         : repeat("{\"a\":", depth) + "1" + repeat("}", depth);
  }

  std::string nudged(json doc) {
    const std::string p =
        pointerOf(doc, {json::value_t::number_integer, json::value_t::number_unsigned, json::value_t::number_float});
    // A reference into the document, so that assigning to it below changes what is dumped.
    json& v = doc[json::json_pointer(p)];
    if (!v.is_number()) return doc.dump(2);
    // Every number is handled as a double, so a whole number also comes back as a floating-point
    // one: 7 negated is dumped as -7.0.
    const double d = v.get<double>();
    switch (uniform(0, 3)) {
      case 0:
        // Moves by -1.5 to 1.5 in steps of a half, so 4 can become 2.5, or stay at 4 when the draw
        // is zero.
        v = d + double(uniform(-3, 3)) * 0.5;
        break;
      case 1:
        // Scales to between 50% and 150% of the value; a zero stays zero.
        v = d * double(uniform(50, 150)) / 100.0;
        break;
      case 2:
        v = -d;
        break;
      default:
        // Goes to the whole number after the nearest one: 2.4 becomes 3 and 2.6 becomes 4.
        v = std::round(d) + 1;
    }
    return doc.dump(2);
  }

  // A string value with characters from far outside the level's own: non-ASCII, escapes of controls, separators,
  // overrides, emoji, a terminal escape; inserted or standing alone.
  std::string withText(json doc) {
    const std::string p = pointerOf(doc, {json::value_t::string});
    json& v = doc[json::json_pointer(p)];
    if (!v.is_string()) return doc.dump(2);
    std::string s = v.get<std::string>();
    const std::string chars = oneOf(kStrangeText);
    // The position can be the very end as well as the start; in an empty string the characters
    // stand alone.
    s.insert(size_t(uniform(0, long(s.size()))), chars);
    v = s;
    return doc.dump(2);
  }

  // A key renamed with such characters: an unknown field, or a piece's, point's or jail's name that no reference
  // names any more.
  std::string withKey(json doc) {
    std::vector<std::pair<std::string, json::value_t>> all;
    pointers(doc, "", all);
    std::vector<std::string> objects;
    for (const auto& [ptr, t] : all)
      if (t == json::value_t::object) objects.push_back(ptr);
    json& o = doc[json::json_pointer(oneOf(objects))];
    if (o.empty()) return doc.dump(2);
    auto it = o.begin();
    std::advance(it, uniform(0, long(o.size()) - 1));
    const std::string key = it.key();
    // Copied before the erase, which destroys the value that the iterator refers to.
    json value = it.value();
    o.erase(key);
    std::string renamed = key;
    renamed.insert(size_t(uniform(0, long(renamed.size()))), oneOf(kStrangeText));
    o[renamed] = std::move(value);
    return doc.dump(2);
  }

  // Two string values (names, kinds, references to points, pieces and jails) exchanged, or one made another's;
  // or two entries of a list exchanged.
  std::string swapped(json doc) {
    std::vector<std::pair<std::string, json::value_t>> all;
    pointers(doc, "", all);
    std::vector<std::string> strings, arrays;
    for (const auto& [ptr, t] : all) {
      if (t == json::value_t::string) strings.push_back(ptr);
      if (t == json::value_t::array) arrays.push_back(ptr);
    }
    // About one time in four, list entries change places; the rest of the time, or when there is
    // no list, strings do.
    if (uniform(0, 3) == 0 && !arrays.empty()) {
      json& list = doc[json::json_pointer(oneOf(arrays))];
      if (list.size() >= 2)
        std::swap(list[size_t(uniform(0, long(list.size()) - 1))], list[size_t(uniform(0, long(list.size()) - 1))]);
      return doc.dump(2);
    }
    if (strings.size() < 2) return doc.dump(2);
    // The two draws are independent and may name the same string, in which case the document comes
    // out unchanged.
    json& a = doc[json::json_pointer(oneOf(strings))];
    json& b = doc[json::json_pointer(oneOf(strings))];
    if (uniform(0, 1))
      std::swap(a, b);
    else
      a = b;
    return doc.dump(2);
  }

  std::string extending(json doc, const std::vector<std::string>& siblings) {
    // The number and the null try the field's type, the strings its lookup. The last name has a
    // NUL inside, so its length is given: 15 characters of name, the NUL and the x make 17.
    std::vector<json> targets = {"", "missing.json", "../levels/checkpoint.json",          "/etc/passwd", ".",
                                 7,  nullptr,        std::string("checkpoint.json\0x", 17)};
    // The siblings include the mutated file itself, so a level can end up extending itself.
    for (const std::string& s : siblings) targets.push_back(s);
    doc["extends"] = oneOf(targets);
    return doc.dump(2);
  }

  std::mt19937_64& random_;
  // Kept as text because a double would not carry them unchanged: 1e400 is out of its range and
  // 9007199254740993 would be rounded.
  const std::vector<std::string> kHugeNumbers = {"1e308",
                                                 "-1e308",
                                                 "1e400",
                                                 "-1e400",
                                                 "1e-400",
                                                 "18446744073709551616",
                                                 "-9223372036854775809",
                                                 "4294967296",
                                                 "2147483648",
                                                 "-2147483649",
                                                 "1e38",
                                                 "3.5e38",
                                                 "123456789012345678901234567890",
                                                 "-0",
                                                 "5e-324",
                                                 "9007199254740993"};
  // JSON source text, so strings bring their own quotes. The one drawn may happen to have the type
  // already there, so this mutation does not ensure a refusal.
  const std::vector<std::string> kWrongTypes = {"null", "true", "false",   "0",         "-1",          "\"\"", "\"x\"",
                                                "[]",   "{}",   "[1,2,3]", "{\"a\":1}", "\"#zzzzzz\"", "1.5"};
  // These are the characters themselves, not JSON escapes; the dump escapes quotes, backslashes
  // and controls. The NUL is built with a count, since a plain literal would end at it and give an
  // empty string.
  const std::vector<std::string> kStrangeText = {"\xc3\xa9\xc3\xa8",
                                                 "\xf0\x9f\x98\x80",
                                                 "\x01",
                                                 "\x1b[31m",
                                                 "\n",
                                                 "\t",
                                                 "\x7f",
                                                 "\xc2\x85",
                                                 "\xe2\x80\xa8",
                                                 "\xe2\x80\xae",
                                                 "\xef\xbb\xbf",
                                                 std::string(1, '\0'),
                                                 "/",
                                                 "~1",
                                                 " ",
                                                 repeat("\xe4\xb8\xad", 500),
                                                 "\"\\"};
};

// One fault line as the validator prints it: a file of the folder, then a JSON pointer (quoted when it holds
// something that would disturb the line), then what is wrong; one printable line of UTF-8.
std::string faultLineProblem(const std::string& line, const std::set<std::string>& files, std::string& file) {
  // An empty result means the line is well formed. `file` is set as soon as a name matches, so a
  // line with a bad pointer still counts as naming its file.
  for (unsigned char c : line)
    if (c < 0x20 || c == 0x7f) return "a control character in it";
  // nlohmann's dump throws on a string that is not valid UTF-8, which makes it the check here; the
  // text it produces is not needed.
  try {
    (void)json(line).dump();
  } catch (const json::exception&) {
    return "it is not UTF-8";
  }
  if (line.size() > 4096) return "it is " + std::to_string(line.size()) + " bytes long";
  for (const std::string& f : files) {
    const std::string shown = content::displayedName(f);
    if (line.rfind(shown + ": ", 0) != 0) continue;
    file = f;
    // Skips the name and the ": " after it, so "level2.json: /a/0: why" leaves "/a/0: why".
    const std::string rest = line.substr(shown.size() + 2);
    if (rest.rfind("/", 0) == 0 || rest.rfind("\"/", 0) == 0) return {};
    return "no JSON pointer after the file name";
  }
  return "it names no file of the folder";
}

// The child's side of a play: never returns. Writes "completed", "failed" or "stuck: why" to `reportFd`.
[[noreturn]] void playFirst(const fs::path& folder, int levelNumber, const fs::path& dataDir, int reportFd) {
  content::LevelFolder levels = content::loadLevelFolder(folder);
  std::vector<engine::TemplateRef> list =
      content::levelCatalog(levels, content::gameplayBehaviours(), game::GameConstants::TotalLevelsInGame);
  // The fuzzed level is played first, as level 1 (the bot starts every campaign there).
  if (levelNumber > 1 && size_t(levelNumber) <= list.size())
    std::rotate(list.begin(), list.begin() + (levelNumber - 1), list.begin() + levelNumber);
  // For level 3 the rotation gives the order 3, 1, 2, 4 and so on; level 1, or a number past the
  // end of the list, leaves it as it was.
  content::overrideLevelTemplates(list);
  app::SessionConfig config;
  config.dataDir = dataDir;
  config.logToStderr = false;
  // Declared outside the block so that it outlives the session and the bot, which are destroyed at
  // the closing brace; _exit below would not run their destructors.
  std::string outcome;
  {
    app::Session session(config);
    session.start();
    app::AutoplayOptions bot;
    bot.levels = 1;
    app::Autoplay autoplay(session, bot);
    std::ostringstream lines;
    autoplay.playCampaign(lines);
    const auto& plays = autoplay.plays();
    outcome = plays.empty() ? "stuck: no play" : std::string(app::playResultName(plays.front().result));
    if (!plays.empty() && !plays.front().note.empty()) outcome += ": " + plays.front().note;
    session.quit();
  }
  (void)!write(reportFd, outcome.data(), outcome.size());
  // exit() would also run the handlers and flush the stdio buffers copied from the parent,
  // repeating its pending output. The status is 0 even for a stuck play; the text in the pipe
  // tells the outcomes apart.
  _exit(0);
}

// One fuzzing run: it owns the temporary folder, the original texts and the engine, and writes its
// counts and findings into the caller's report. Options and report are held by reference and must
// outlive it.
class LevelRun {
 public:
  // The arithmetic wraps at 64 bits and the multiplier is odd, so different seeds start the engine
  // with different values; seed 0 gives 5.
  LevelRun(const LevelFuzzOptions& o, Report& r) : o_(o), report_(r), random_(o.seed * 0x9e3779b97f4a7c15ull + 5) {}

  void run() {
    folder_ = dir_.path() / "levels";
    fs::create_directories(folder_);
    for (const auto& entry : fs::directory_iterator(o_.levelsDir)) {
      if (entry.path().extension() != ".json") continue;
      const std::string name = entry.path().filename().string();
      originals_[name] = readText(entry.path());
      writeText(folder_ / name, originals_[name]);
      files_.push_back(name);
      names_.insert(name);
    }
    // Directory iteration has no specified order, and files are drawn by index; without the sort
    // one seed could pick different files on another machine.
    std::sort(files_.begin(), files_.end());
    const std::vector<std::string>& kinds = o_.mutations.empty() ? levelMutations() : o_.mutations;
    Mutator mutator(random_);
    BudgetClock clock(o_.budget);
    while (clock.another()) {
      const std::string& file = files_[size_t(uniform(0, long(files_.size()) - 1))];
      // Each round starts from the original text, so mutations add up within a round but not from
      // one round to the next.
      std::string text = originals_[file];
      std::string applied;
      // One round in four applies two mutations, the second to the first one's output; such a
      // round is labelled, for example, "truncation+extends".
      for (long n = uniform(0, 3) == 0 ? 2 : 1; n > 0; --n) {
        const std::string& kind = kinds[size_t(uniform(0, long(kinds.size()) - 1))];
        text = mutator.mutate(kind, text, files_);
        applied += (applied.empty() ? "" : "+") + kind;
        report_.count("mutation " + kind);
      }
      writeText(folder_ / file, text);
      round(clock.rounds(), file, applied, text);
      // The validator reads the whole folder, so a mutated file left behind would add its faults
      // to later rounds and have them reported against the wrong mutation.
      writeText(folder_ / file, originals_.at(file));
    }
    report_.rounds = clock.rounds();
    report_.seconds = clock.elapsed();
  }

 private:
  long uniform(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random_); }

  // Validates the folder with one file mutated, checks the answer, and goes on to a play only if
  // the level was accepted.
  void round(int number, const std::string& file, const std::string& mutation, const std::string& text) {
    const std::string what = "round " + std::to_string(number) + " (" + file + ", " + mutation + ")";
    const fs::path errors = dir_.path() / "validator-stderr.txt";
    testing_support::GameProcess validator(o_.binary, {"--validate-levels", folder_.string()}, errors);
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!validator.outputEnded() && std::chrono::steady_clock::now() < deadline)
      if (auto line = validator.readLine(1000)) lines.push_back(*line);
    // Once the output has ended, the process gets a little longer to exit; if the deadline passed
    // first, the wait is 0 and the validator is killed below.
    std::optional<int> status = validator.waitFor(validator.outputEnded() ? 10000 : 0);
    if (!status) {
      validator.killNow();
      report_.find(what + ": the validator did not finish within 60 s");
      return;
    }
    report_.count("validations");
    // Only exit codes 0 (accepted) and 1 (refused) are answers; a signal or a higher code is a
    // finding, reported with the end of stderr.
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) > 1) {
      report_.find(what + ": the validator ended with " + describeStatus(*status) + ": " + tailOf(errors));
      return;
    }
    const bool accepted = WEXITSTATUS(*status) == 0;
    if (lines.empty() || lines.back().rfind("checked ", 0) != 0) {
      report_.find(what + ": the validator's output does not end with its summary line");
      return;
    }
    // A refused level is named, or the file it now extends is (a fault is reported against the file that wrote the
    // value at its path; a refused layout may be reported against the levels that extend it).
    std::set<std::string> blamable = {file};
    // The mutated text may no longer parse; the discarded value is then no object, and the file
    // itself remains the only one to blame.
    if (const json doc = json::parse(text, nullptr, false);
        doc.is_object() && doc.contains("extends") && doc["extends"].is_string())
      blamable.insert(doc["extends"].get<std::string>());
    bool namesTheFile = false;
    // Leaves out the last line, the summary checked above. The loop does not stop at the first
    // match, so each fault line has its form checked.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      std::string named;
      if (const std::string problem = faultLineProblem(lines[i], names_, named); !problem.empty())
        report_.find(what + ": the fault line " + printable(lines[i]) + ": " + problem);
      namesTheFile = namesTheFile || blamable.count(named) > 0;
    }
    const size_t faults = lines.size() - 1;
    // The exit code and the list must agree: 0 with no fault lines, 1 with at least one.
    if (accepted != (faults == 0))
      report_.find(what + ": exit code " + std::to_string(WEXITSTATUS(*status)) + " with " + std::to_string(faults) +
                   " fault lines");
    if (!accepted && file != "checkpoint.json" && !namesTheFile)
      report_.find(what + ": refused, but no fault names " + file + ": " + printable(lines.front()));
    if (o_.trace)
      *o_.trace << what << ": "
                << (accepted ? "accepted" : std::to_string(faults) + " faults, first: " + printable(lines.front()))
                << '\n';
    if (!accepted) {
      report_.count("refused");
      return;
    }
    report_.count("accepted");
    // A limit of zero or less means no limit. Once the limit is reached, later rounds still
    // validate but no longer play.
    if (o_.maxPlays > 0 && report_.counted("plays") >= o_.maxPlays) return;
    play(what, file);
  }

  void play(const std::string& what, const std::string& file) {
    int number = 1;  // the layout: level 1 plays on it
    // atoi starts after "level" and stops at the first character that is no digit, so
    // "level12.json" gives 12. A name without a number gives 0, which playFirst treats like level
    // 1.
    if (file.rfind("level", 0) == 0) number = std::atoi(file.c_str() + 5);
    int reports[2];
    if (pipe(reports) != 0) return;
    const fs::path data = dir_.path() / "play-data";
    // Emptied before each play, so that nothing saved by an earlier one carries over.
    fs::remove_all(data);
    fs::create_directories(data);
    // A crash or a hang in the level then takes down only the child, and the replaced level
    // templates stay out of this process.
    const pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
      close(reports[0]);
      playFirst(folder_, number, data, reports[1]);
    }
    // The read below sees the end of the pipe only when every write end is closed; with this one
    // open, a child that died without writing would leave it waiting forever.
    close(reports[1]);
    report_.count("plays");
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    bool ended = false;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < o_.playSeconds) {
      // Polls without blocking so that the time limit can be enforced; a successful call also
      // reaps the child.
      if (waitpid(child, &status, WNOHANG) == child) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
      kill(child, SIGKILL);
      // Collects the killed child so that no zombie remains. `ended` stays false, which keeps the
      // SIGKILL from being reported below as a second finding.
      waitpid(child, &status, 0);
      report_.find(what + ": the play did not end within " + std::to_string(int(o_.playSeconds)) + " s of wall time");
    }
    std::string outcome(4096, '\0');
    // What the child wrote stays in the pipe after its death, so reading once it is gone loses
    // nothing. A failed or empty read leaves an empty outcome.
    const ssize_t n = read(reports[0], outcome.data(), outcome.size());
    outcome.resize(size_t(std::max<ssize_t>(0, n)));
    close(reports[0]);
    if (ended && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
      report_.find(what + ": the play ended with " + describeStatus(status));
    else if (ended)
      report_.count("plays " + outcome.substr(0, outcome.find(':')));
    if (o_.trace) *o_.trace << what << ": played, " << printable(outcome, 300) << '\n';
  }

  const LevelFuzzOptions& o_;
  Report& report_;
  std::mt19937_64 random_;
  testing_support::TempDir dir_;
  fs::path folder_;
  std::map<std::string, std::string> originals_;
  std::vector<std::string> files_;
  std::set<std::string> names_;
};

}  // namespace

// The names that mutate() compares against, used when the options list none. Kinds are drawn by
// index, so reordering or extending the list changes what a given seed does.
const std::vector<std::string>& levelMutations() {
  static const std::vector<std::string> kAll = {"byte-flips",         "truncation", "deep-nesting",    "huge-number",
                                                "nudged-number",      "wrong-type", "text-characters", "key-characters",
                                                "swapped-references", "extends"};
  return kAll;
}

Report levelFuzz(const LevelFuzzOptions& options) {
  Report report;
  report.harness = "level-fuzz";
  // The run is a temporary, destroyed at the end of this statement, while the report it filled
  // lives on to be returned.
  LevelRun(options, report).run();
  return report;
}

}  // namespace harness
