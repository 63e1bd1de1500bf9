// Where the game keeps its files (stored preferences, analytics): the directory given on the command line
// (--data-dir), else $XDG_DATA_HOME/<product>, else $HOME/.local/share/<product>, as desktop Linux programs do.
// A runner resolves it once at start-up and checks it with ensureWritable before opening anything in it, so that
// a bad directory is reported once, by name, rather than as a string of failures from each user of it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The data directory for `product` ("Checkpoint"). `explicitDir`, when not empty, wins and is returned as given.
// An XDG_DATA_HOME that is empty or not absolute is ignored, as the XDG rules say. When neither it nor HOME is
// usable, returns an empty path and says so in `error` (when given). `product` must be a plain directory name.
std::filesystem::path resolveDataDir(const std::filesystem::path& explicitDir, std::string_view product,
                                     std::string* error = nullptr);

// Creates `dir` with its parents if need be and proves it writable by creating, writing and removing a probe
// file. On failure returns false and, when `error` is given, sets a sentence naming the directory and the reason.
bool ensureWritable(const std::filesystem::path& dir, std::string* error);

}  // namespace platform
