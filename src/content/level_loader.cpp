/*
 * Turns level files into playable levels or lists of faults, and a folder of them into a
 * catalogue. loadLevelFile reads the text and hands it to loadLevelText, which parses it strictly,
 * merges it over the layout it extends, then runs readLevel and validateLevel in that order; a
 * failure at one stage ends the load before the next. The unmerged patch is kept beside the merged
 * document, because it alone tells which file wrote a faulty value. loadLevelFolder does this for
 * one file per level number, and levelCatalog puts a refused template wherever no valid level
 * exists, so positions keep matching numbers.
 */
#include "content/level_loader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_validator.h"
#include "engine/text/quoted_text.h"

#ifndef CHECKPOINT_ASSETS_DIR
// Used when the build defines no assets folder; being relative, it is then looked up from the
// working directory.
#define CHECKPOINT_ASSETS_DIR "assets"
#endif

namespace content {

namespace {

using nlohmann::json;


// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest reads well on its own. It echoes
// what the parser last read, which may be a long string, bytes that are not UTF-8 or a control character: the
// line is made printable and cut (the place, "at line 3, column 5", comes first and survives the cut).
constexpr size_t kParserMessageChars = 240;
std::string exceptionText(const std::exception& e) {
  std::string_view s = e.what();
  if (s.rfind("[json.exception.", 0) == 0) {
    // A prefix that never closes leaves the message whole; otherwise the 2 skips the bracket and
    // the space after it.
    const size_t close = s.find("] ");
    if (close != std::string::npos) s = s.substr(close + 2);
  }
  return engine::printableLine(s, kParserMessageChars);
}

// One array or object still open during parsing. The index starts at -1 so that the first element
// moves it to 0, and each object has its own key set, so the same key in two sibling objects is no
// duplicate.
struct Frame {
  bool isArray = false;
  long index = -1;
  std::string key;
  std::set<std::string> keys;
};

// Joins the position held by every frame except the innermost, which gives the path of the
// innermost container. With a root object at key "agents", an array at index 2 and an object
// inside it, the result is "/agents/2".
std::string framePath(const std::vector<Frame>& frames) {
  std::string path;
  for (size_t i = 0; i + 1 < frames.size(); ++i)
    path = frames[i].isArray ? childPath(path, size_t(frames[i].index)) : childPath(path, frames[i].key);
  return path;
}

// Parses `text`, refusing duplicate keys (the parser would keep the last silently, and a designer who copied a
// block would edit the copy that loses). Faults go to `faults`; empty on any.
std::optional<json> parseStrict(const std::string& text, std::vector<PathFault>& faults) {
  // Must come before json::parse, since the limit exists to keep deeply nested text away from the
  // parser.
  if (nestingDepth(text) > kMaxJsonDepth) {
    faults.push_back({"/", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"});
    return std::nullopt;
  }
  std::vector<Frame> frames;
  std::vector<PathFault> duplicates;
  auto elementStarts = [&frames] {
    if (!frames.empty() && frames.back().isArray) ++frames.back().index;
  };
  json::parser_callback_t callback = [&](int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        // Has to run before the push: the new container is an element of the array around it.
        // After the push, a new array would count itself as its own first element and the outer
        // index would lag behind.
        elementStarts();
        frames.push_back({event == json::parse_event_t::array_start, -1, {}, {}});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!frames.empty()) frames.pop_back();
        break;
      case json::parse_event_t::key:
        if (!frames.empty() && parsed.is_string()) {
          const std::string key = parsed.get<std::string>();
          frames.back().key = key;
          // A repeated key is noted and parsing goes on, so one run reports every duplicate. They
          // are reported only if the text parses to its end; a syntax error is reported alone.
          if (!frames.back().keys.insert(key).second) {
            frames.push_back({});  // framePath leaves out the innermost frame: this one, so the key is in
            duplicates.push_back({shownPath(framePath(frames)), "the key " + quoteText(key) + " appears twice"});
            frames.pop_back();
          }
        }
        break;
      case json::parse_event_t::value:
        elementStarts();
        break;
    }
    // Returning false would make the parser drop the value from the document.
    return true;
  };
  try {
    json doc = json::parse(text, callback);
    if (!duplicates.empty()) {
      faults.insert(faults.end(), duplicates.begin(), duplicates.end());
      return std::nullopt;
    }
    return doc;
  } catch (const std::exception& e) {  // nlohmann::json::exception (parse_error, out_of_range 406 for 1e400), bad_alloc
    faults.push_back({"/", "not valid JSON: " + exceptionText(e)});
    return std::nullopt;
  }
}

// Splits a JSON pointer into unescaped keys, the reverse of childPath: "/a~1b/2" gives "a/b" and
// "2". Both "" and "/" mean the root and give no tokens.
std::vector<std::string> pointerTokens(const std::string& path) {
  std::vector<std::string> tokens;
  if (path.empty() || path == "/") return tokens;
  size_t start = 1;
  while (true) {
    const size_t slash = path.find('/', start);
    std::string raw = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::string token;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '~' && i + 1 < raw.size()) {
        // Both characters of an escape are consumed in one pass, so "~01" becomes "~1" and is not
        // unescaped again into a slash.
        token += raw[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        token += raw[i];
      }
    }
    tokens.push_back(token);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return tokens;
}

// Whether the value at `path` of the merged level came from the level file's patch rather than the layout: the
// patch holds that path, or replaced an object or list above it wholesale.
bool writtenByPatch(const json& patch, const std::string& path) {
  // Example: with the patch {"view": {"yaw": 10}}, "/view/yaw" is found and belongs to the level,
  // while "/view/pitch" is not found and belongs to the layout. A list in the patch ends the walk
  // with true, because a merge patch replaces lists whole. The root has no tokens and so counts as
  // the level's.
  const json* at = &patch;
  for (const std::string& token : pointerTokens(path)) {
    if (!at->is_object()) return true;
    auto it = at->find(token);
    if (it == at->end()) return false;
    at = &*it;
  }
  return true;
}

// Accepts only a bare name of 1 to 128 bytes with no separator of either style and no leading dot,
// so that joining it to the level's folder does not lead into another one. The empty test must
// stay first, as front() needs a character.
bool plainFileName(const std::string& name) {
  return !name.empty() && name.size() <= 128 && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name != "." && name != ".." && name.front() != '.';
}

// Why a file's text could not be had: `path` is empty for a fault of the file itself (it cannot be read) and "/"
// for a document refused unread (too large to be a level). `what` reads after the file's name: "level01.json:
// cannot be opened", "the layout file \"checkpoint.json\" cannot be opened".
struct ReadError {
  std::string path;
  std::string what;
};

// Returns the file's bytes, or nothing with `error` filled. The size is asked for before opening,
// so a file that does not exist fails there with the system's own message; a file of exactly the
// limit is still read.
std::optional<std::string> readFileText(const std::filesystem::path& path, ReadError& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = {"", "cannot be read: " + ec.message()};
    return std::nullopt;
  }
  if (size > kMaxLevelFileBytes) {
    error = {"/", "is " + std::to_string(size) + " bytes; a level file may have at most " +
                      std::to_string(kMaxLevelFileBytes) + " (4 MB)"};
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = {"", "cannot be opened"};
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = {"", "cannot be read"};
    return std::nullopt;
  }
  return s.str();
}

// Gives 0 for a name that is not a level's. "level07.json" has 12 characters, so 12 - 10 = 2
// digits are taken from position 5 and give 7. "level000.json" also gives 0 and is therefore
// treated as no level. Three digits at most keep std::stoi within range.
int levelNumber(const std::string& fileName) {
  // levelNN.json: "level", one to three digits, ".json".
  if (fileName.size() < 11 || fileName.rfind("level", 0) != 0) return 0;
  const std::string digits = fileName.substr(5, fileName.size() - 10);
  if (fileName.compare(fileName.size() - 5, 5, ".json") != 0 || digits.empty() || digits.size() > 3 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(digits);
}

}  // namespace

LevelFile loadLevelText(const std::string& fileName, const std::string& text, const SiblingReader& readSibling) {
  LevelFile out;
  out.file = fileName;
  out.number = levelNumber(fileName);
  auto report = [&out](const std::string& file, std::vector<PathFault>& faults) {
    for (PathFault& f : faults) out.faults.push_back({file, f.path, std::move(f.message)});
    faults.clear();
  };
  std::vector<PathFault> faults;
  std::optional<json> patch = parseStrict(text, faults);
  if (!patch) {
    report(fileName, faults);
    return out;
  }
  // The document starts as a copy because the patch is still needed, unmerged, to attribute faults
  // later.
  json doc = *patch;
  std::string layoutFile;
  // Text that is valid JSON but not an object skips the merge and goes to readLevel as it is.
  if (patch->is_object() && patch->contains("extends")) {
    const json& ext = patch->at("extends");
    if (!ext.is_string() || !plainFileName(ext.get<std::string>())) {
      faults.push_back(
          {"/extends", "expected the name of a layout file in the level's folder, got " +
                           (ext.is_string() ? quoteText(ext.get_ref<const std::string&>()) : describeValue(ext))});
      report(fileName, faults);
      return out;
    }
    layoutFile = ext.get<std::string>();
    std::string error;
    std::optional<std::string> layoutText = readSibling(layoutFile, error);
    if (!layoutText) {
      faults.push_back({"/extends", "the layout file " + quoteText(layoutFile) + " " + error});
      report(fileName, faults);
      return out;
    }
    std::optional<json> layout = parseStrict(*layoutText, faults);
    // Faults from here to the merge lie in the layout's own text, so they are reported under its
    // name and not the level's.
    if (layout && !layout->is_object()) faults.push_back({"/", "expected a layout (a JSON object)"});
    if (layout && layout->is_object() && layout->contains("extends"))
      faults.push_back({"/extends", "a layout cannot extend another file"});
    if (!faults.empty()) {
      report(layoutFile, faults);
      return out;
    }
    json levelPart = *patch;
    // "extends" is an instruction to this loader, not level data, so it must not reach the
    // document readLevel checks.
    levelPart.erase("extends");
    doc = *layout;
    doc.merge_patch(levelPart);
    *patch = std::move(levelPart);
  }
  // Without a layout every fault is the level file's. With one, the path of each fault is looked
  // up in the patch, which is why this works only for faults found after the merge.
  auto attribute = [&](std::vector<PathFault>& found) {
    for (PathFault& f : found) {
      const bool fromLevel = layoutFile.empty() || writtenByPatch(*patch, f.path);
      out.faults.push_back({fromLevel ? fileName : layoutFile, f.path, std::move(f.message)});
    }
    found.clear();
  };
  std::optional<LevelDef> level = readLevel(doc, faults);
  attribute(faults);
  if (!level) return out;
  // The validator needs a complete level, so it runs only when readLevel produced one.
  validateLevel(*level, faults);
  attribute(faults);
  if (out.faults.empty()) out.level = std::move(level);
  return out;
}

LevelFile loadLevelFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  ReadError error;
  std::optional<std::string> text = readFileText(path, error);
  if (!text) {
    LevelFile out;
    out.file = name;
    out.number = levelNumber(name);
    // An oversized file has the path "/", so its message needs a subject: "the file is 5000000
    // bytes; ...". A file that cannot be read has an empty path, and its message follows the file
    // name directly.
    out.faults.push_back({name, error.path, error.path.empty() ? error.what : "the file " + error.what});
    return out;
  }
  const std::filesystem::path dir = path.parent_path();
  return loadLevelText(name, *text, [dir](const std::string& sibling, std::string& err) {
    ReadError siblingError;
    std::optional<std::string> siblingText = readFileText(dir / sibling, siblingError);
    // Only the text of the error is passed on; the path is dropped because loadLevelText reports
    // the failure at "/extends" of the level.
    err = siblingError.what;
    return siblingText;
  });
}

// Equals the size of allFaults() without copying the faults.
size_t LevelFolder::faultCount() const {
  size_t n = faults.size();
  for (const LevelFile& l : levels) n += l.faults.size();
  return n;
}

// The folder's own faults come first, then each level's in number order.
std::vector<LevelFault> LevelFolder::allFaults() const {
  std::vector<LevelFault> out = faults;
  for (const LevelFile& l : levels) out.insert(out.end(), l.faults.begin(), l.faults.end());
  return out;
}

LevelFolder loadLevelFolder(const std::filesystem::path& dir) {
  LevelFolder folder;
  folder.dir = dir;
  const std::string shown = dir.string();
  std::error_code ec;
  // The map gives the levels in number order. One number can have several files, since
  // "level1.json" and "level01.json" both read as 1.
  std::map<int, std::vector<std::filesystem::path>> byNumber;
  std::filesystem::directory_iterator it(dir, ec), end;
  if (ec) {
    folder.faults.push_back({shown, "", "cannot list the folder: " + ec.message()});
    return folder;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {
      folder.faults.push_back({shown, "", "cannot list the folder: " + ec.message()});
      break;
    }
    const std::string name = it->path().filename().string();
    if (const int n = levelNumber(name); n > 0) byNumber[n].push_back(it->path());
  }
  if (byNumber.empty()) {
    folder.faults.push_back({shown, "", "no level files (level01.json, level02.json, ...) in this folder"});
    return folder;
  }
  int expected = 1;
  for (auto& [number, paths] : byNumber) {
    // Directory order is unspecified; sorting makes the same file win on every run. "level01.json"
    // sorts before "level1.json", so it is loaded and the other is only reported.
    std::sort(paths.begin(), paths.end());
    // With files 1 and 4 present, `expected` is 2 on reaching 4, and levels 2 and 3 are each
    // reported missing.
    for (; expected < number; ++expected)
      folder.faults.push_back(
          {shown, "", "level " + std::to_string(expected) + " is missing: levels are numbered from 1 without gaps"});
    for (size_t i = 1; i < paths.size(); ++i)
      folder.faults.push_back(
          {paths[i].filename().string(), "",
           "level " + std::to_string(number) + " is also given by " + paths[0].filename().string()});
    folder.levels.push_back(loadLevelFile(paths[0]));
    expected = number + 1;
  }
  return folder;
}

std::vector<engine::TemplateRef> levelCatalog(const LevelFolder& folder,
                                              std::shared_ptr<const LevelBehaviours> behaviours, int count) {
  std::vector<engine::TemplateRef> out;
  for (int number = 1; number <= count; ++number) {
    char name[16];
    // Pads to two digits, so level 7 is "level07" even if its file is "level7.json". The largest
    // int has ten digits, which with "level" and the terminator fills the 16 bytes exactly.
    std::snprintf(name, sizeof name, "level%02d", number);
    // Searched by number and not by position, because a gap in the folder shifts the positions of
    // later levels.
    auto it = std::find_if(folder.levels.begin(), folder.levels.end(),
                           [number](const LevelFile& l) { return l.number == number; });
    if (it == folder.levels.end()) {
      out.push_back(refusedLevelTemplate(name, {"level " + std::to_string(number) + " cannot be played: there is no " +
                                                std::string(name) + ".json in " + folder.dir.string()}));
    } else if (!it->level) {
      // A summary line comes first, then one line for each fault.
      std::vector<std::string> lines{"level " + std::to_string(number) + " cannot be played: " + it->file + " has " +
                                     std::to_string(it->faults.size()) +
                                     (it->faults.size() == 1 ? " fault" : " faults") +
                                     " (checkpoint --validate-levels)"};
      for (const LevelFault& f : it->faults) lines.push_back(describe(f));
      out.push_back(refusedLevelTemplate(name, std::move(lines)));
    } else {
      out.push_back(levelTemplate(prepareLevel(name, *it->level), behaviours));
    }
  }
  return out;
}

std::filesystem::path defaultLevelsDir() { return std::filesystem::path(CHECKPOINT_ASSETS_DIR) / "levels"; }

// Counts brackets without matching their kinds, as this is a measure and not a syntax check:
// {"a":[1,"]["]} gives 2, because the brackets inside the string are skipped.
int nestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The escape flag is tested first so that in "\\" the second backslash is used up as escaped
      // and the following quote still closes the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace content
