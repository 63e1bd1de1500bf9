// Reading level files from disk (or from text): JSON parsing with every fault caught, the shared checkpoint
// layout a level extends, the merge of the two, and the validator's verdict, all turned into LevelFaults that name
// the file a fault is in.
//
// A level file may name a layout file with "extends" (a file in the same folder). The level is then the layout
// with the level file merged over it as a JSON merge patch (RFC 7386): objects merge key by key, anything else
// (a number, a list) replaces what the layout had, and null removes it. So a level overrides one piece, one
// point or the view by naming it, and leaves the rest of the checkpoint as the layout has it. A fault found in the
// merged level is reported against the file that wrote the value at its path.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/level_builder.h"
#include "content/level_format.h"
#include "engine/core/template.h"

namespace content {

// A level file as the game and the validator see it: the level when it passed every check, else the faults.
struct LevelFile {
  std::string file;  // the file's name, as messages show it
  int number = 0;    // the NN of levelNN.json
  std::optional<LevelDef> level;
  std::vector<LevelFault> faults;
};

// Gives the text of a file next to the level (the layout); empty with `error` set when it cannot.
using SiblingReader = std::function<std::optional<std::string>(const std::string& name, std::string& error)>;

// Parses, merges, reads and validates one level given as text.
LevelFile loadLevelText(const std::string& fileName, const std::string& text, const SiblingReader& readSibling);
// The same for a file on disk; its siblings are read from its folder.
LevelFile loadLevelFile(const std::filesystem::path& path);

struct LevelFolder {
  std::filesystem::path dir;
  std::vector<LevelFile> levels;   // by number
  std::vector<LevelFault> faults;  // of the folder itself (unreadable, no levels, a gap in the numbering)
  size_t faultCount() const;
  std::vector<LevelFault> allFaults() const;
};

// Every levelNN.json of the folder, in number order, each loaded with loadLevelFile. Numbers must run from 1
// without gaps.
LevelFolder loadLevelFolder(const std::filesystem::path& dir);

// The templates of a loaded folder, `count` of them (the game's number of levels), in level order. A level that
// failed its checks, or is missing, takes its place as a refused template that logs its faults when spawned.
std::vector<engine::TemplateRef> levelCatalog(const LevelFolder& folder,
                                              std::shared_ptr<const LevelBehaviours> behaviours, int count);

// The shipped levels: assets/levels of the source tree the game was built from.
std::filesystem::path defaultLevelsDir();

// Files larger than this are refused unread: a level is a few tens of kilobytes.
constexpr std::uintmax_t kMaxLevelFileBytes = 4 * 1024 * 1024;
// Deeper nesting than this is refused before parsing (no level needs more than a handful of levels).
constexpr int kMaxJsonDepth = 32;
// Deepest nesting of arrays and objects in `text`, strings skipped: measured before parsing, so that a file of a
// million brackets is refused without recursing through it anywhere.
int nestingDepth(const std::string& text);

}  // namespace content
